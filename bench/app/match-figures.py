#!/usr/bin/env python3
"""Plays `ludo --offline --players 4` in a real window under Xvfb without touching it and reports
its resident memory during the match, its CPU use while it waits for the local player's tap
(die offered, turn timer running) and while bots play, and the time from start to the match's
first frame.

Usage: bench/app/match-figures.py [path/to/ludo] [seconds, default 60] [ludo args...]

The local player's waiting time is read from the game's log: a turn of his starts with the
vibration notice and ends when his timer runs out. CPU is sampled from /proc every 0.2 s.
"""
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

SAMPLE = 0.2


def main():
    ludo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release/bin/ludo")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    extra = sys.argv[3:]
    work = tempfile.mkdtemp(prefix="ludo-figures-")
    env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=work + "/config",
               XDG_CACHE_HOME=work + "/cache", XDG_DATA_HOME=work + "/data",
               XDG_RUNTIME_DIR=work + "/run")
    os.makedirs(work + "/run", mode=0o700)
    runner = subprocess.Popen(
        # the turn and frame lines it reads are debug lines
        ["xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ludo, "--offline", "--players", "4",
         "--log-level", "debug"] + extra, env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    events = []  # (time, line)

    def read_log():
        for line in runner.stderr:
            events.append((time.monotonic(), line.strip()))

    threading.Thread(target=read_log, daemon=True).start()
    pid = None
    for _ in range(100):
        # the game is a child of the xvfb-run script, beside its Xvfb
        found = subprocess.run(["pgrep", "-P", str(runner.pid), "-f",
                                "^" + re.escape(ludo) + " --offline"],
                               capture_output=True, text=True).stdout.split()
        if found:
            pid = int(found[0])
            break
        time.sleep(0.1)
    if pid is None:
        print("ludo did not start")
        runner.kill()
        return 1
    hz = os.sysconf("SC_CLK_TCK")

    def ticks():
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def rss_mb():
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS"):
                    return int(line.split()[1]) / 1024
        return 0

    samples = []  # (time, ticks, rss)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        samples.append((time.monotonic(), ticks(), rss_mb()))
        time.sleep(SAMPLE)
    os.kill(pid, 15)
    runner.wait(timeout=10)

    # Windows in which the local player was being waited for.
    waiting = []
    start = None
    for t, line in events:
        if line.endswith("Vibrate"):
            start = t
        elif line.endswith("TIME 0") and start is not None:
            waiting.append((start, t))
            start = None

    def cpu_in(inside):
        used = 0.0
        spent = 0.0
        for (t0, k0, _), (t1, k1, _) in zip(samples, samples[1:]):
            if inside(t0) and inside(t1):
                used += (k1 - k0) / hz
                spent += t1 - t0
        return (100 * used / spent, spent) if spent > 0 else (None, 0)

    def is_waiting(t):
        return any(a + 0.5 <= t <= b for a, b in waiting)

    match_start = next((t for t, line in events if "Waiting for players" in line), None)
    in_match = [s for s in samples if match_start is not None and s[0] >= match_start]
    wait_cpu, wait_s = cpu_in(is_waiting)
    bots_cpu, bots_s = cpu_in(lambda t: match_start is not None and t >= match_start
                              and not any(a <= t <= b + 0.5 for a, b in waiting))
    if in_match:
        rss = [s[2] for s in in_match]
        print(f"resident memory during the match: {rss[-1]:.0f} MB at the end, "
              f"peak {max(rss):.0f} MB")
    if wait_cpu is not None:
        print(f"CPU while waiting for a tap: {wait_cpu:.1f} % of one core "
              f"over {wait_s:.0f} s in {len(waiting)} turns")
    else:
        print("the local player's turn never came in the sampled time")
    if bots_cpu is not None:
        print(f"CPU while bots play: {bots_cpu:.1f} % of one core over {bots_s:.0f} s")
    first = [line for _, line in events if "First frame of the game scene" in line]
    print(first[0].replace("ludo: ", "") if first else "no first frame logged")
    return 0


if __name__ == "__main__":
    sys.exit(main())
