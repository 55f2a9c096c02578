#!/usr/bin/env python3
"""Half-open TLS handshakes against real ludo-server builds, side by side in one run.

For each server given, starts it on a TLS port on 127.0.0.1 (certificates made with openssl),
then in each round opens --handshakes TCP connections from many loopback source addresses, sends
a ClientHello on each and never answers the server's reply: every one is a handshake held open.
Reports the server's RSS before, during and after they close, the memory per handshake, and the
latency of a real client (a fresh TLS connection and GET /api/v1/health, one after another)
before and during the attack: p50/p99 by nearest rank, and its time-outs.

Then the memory per TLS connection that completed its handshake and waits for its first request
(--completed of them), and, with the server started under a low open-file limit, an idle flood: --idle-connections TLS
connections that finish their handshake and then say nothing, each one the server closes
replaced by a new one, while the real client runs.
"""

import argparse
import math
import multiprocessing
import os
import resource
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import time

HEALTH = b"GET /api/v1/health HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n"


def make_certificates(folder):
    def run(command):
        subprocess.run(command, shell=True, check=True, cwd=folder,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n")
    run("openssl req -x509 " + key + "-keyout ca.key -out ca.pem -days 2 -subj '/CN=Bench CA' "
        "-addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign'")
    run("openssl req " + key + "-keyout server.key -out server.csr -subj '/CN=bench server'")
    run("openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
        "-out server.pem -days 2 -extfile server.ext")
    os.chmod(os.path.join(folder, "server.key"), 0o600)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def nearest_rank(samples, q):
    ordered = sorted(samples)
    return ordered[max(1, math.ceil(q * len(ordered))) - 1]


class Probe:
    """A real client: one fresh TLS connection and health request after another."""

    def __init__(self, port, ca_file):
        self.port = port
        self.context = ssl.create_default_context(cafile=ca_file)
        self.errors = {}  # failed requests by what went wrong

    def request(self, timeout):
        start = time.monotonic()
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as raw:
                with self.context.wrap_socket(raw, server_hostname="localhost") as tls:
                    tls.sendall(HEALTH)
                    reply = b""
                    while b"\r\n\r\n" not in reply:
                        chunk = tls.recv(4096)
                        if not chunk:
                            break
                        reply += chunk
            ok = reply.startswith(b"HTTP/1.1 200")
            if not ok:
                self.errors[reply[:40]] = self.errors.get(reply[:40], 0) + 1
        except OSError as error:
            ok = False
            self.errors[type(error).__name__] = self.errors.get(type(error).__name__, 0) + 1
        return (time.monotonic() - start) * 1000.0, ok

    def run(self, seconds, timeout=5.0):
        times, failures = [], 0
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            ms, ok = self.request(timeout)
            if ok:
                times.append(ms)
            else:
                failures += 1
        return times, failures


def client_hello():
    """The first flight of a TLS client, as bytes: a ClientHello nobody will follow up."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
    tls = context.wrap_bio(incoming, outgoing, server_hostname="localhost")
    try:
        tls.do_handshake()
    except ssl.SSLWantReadError:
        pass
    return outgoing.read()


def open_half_handshakes(port, count, per_address):
    sockets = []
    for i in range(count):
        # 127.0.1.x, 127.0.2.x ...: per_address from each, away from the probe's 127.0.0.1.
        n = i // per_address
        source = f"127.0.{1 + n // 250}.{1 + n % 250}"
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.bind((source, 0))
        s.settimeout(5)
        try:
            s.connect(("127.0.0.1", port))
            s.sendall(client_hello())
            sockets.append(s)
        except OSError:
            s.close()
    return sockets


def still_open(sockets):
    """Connections the server has not closed yet (its reply may be waiting unread)."""
    alive = 0
    for s in sockets:
        s.setblocking(False)
        try:
            while True:
                data = s.recv(65536)
                if not data:
                    break
        except BlockingIOError:
            alive += 1
        except OSError:
            pass
    return alive


def wait_healthy(probe, seconds=15):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if probe.request(1.0)[1]:
            return True
        time.sleep(0.1)
    return False


def start_server(binary, certs, open_files=None):
    """The server on a free port, with a data folder of its own; open_files caps its limit."""
    port = free_port()
    data = tempfile.mkdtemp(prefix="ludo-tls-bench-")
    command = [binary, "--listen", f"127.0.0.1:{port}", "--data-dir", data,
               "--tls-cert", os.path.join(certs, "server.pem"),
               "--tls-key", os.path.join(certs, "server.key"), "--log-level", "warn"]

    def limit_files():
        if open_files:
            resource.setrlimit(resource.RLIMIT_NOFILE, (open_files, open_files))

    server = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              preexec_fn=limit_files)
    return server, port, data


def stop_server(server, data):
    server.terminate()
    try:
        server.wait(10)
    except subprocess.TimeoutExpired:
        server.kill()
    shutil.rmtree(data, ignore_errors=True)


def bench_server(label, binary, args, certs):
    server, port, data = start_server(binary, certs)
    rows = []
    try:
        probe = Probe(port, os.path.join(certs, "ca.pem"))
        if not wait_healthy(probe):
            raise RuntimeError(f"{label}: the server did not answer")
        probe.run(1.0)  # warm the session machinery
        probe.errors = {}
        for round_number in range(1, args.rounds + 1):
            before = rss_kib(server.pid)
            quiet, quiet_failures = probe.run(args.probe_seconds)
            started = time.monotonic()
            held = open_half_handshakes(port, args.handshakes, args.per_address)
            opened = time.monotonic() - started
            time.sleep(1.0)
            during_rss = rss_kib(server.pid)
            attacked, attacked_failures = probe.run(args.probe_seconds)
            peak = max(during_rss, rss_kib(server.pid))
            alive = still_open(held)
            for s in held:
                s.close()
            time.sleep(args.settle)
            after = rss_kib(server.pid)
            rows.append({
                "label": label, "round": round_number, "opened": len(held), "alive": alive,
                "open_s": opened, "before": before, "during": peak, "after": after,
                "per_handshake": (peak - before) / max(1, alive),
                "quiet_p50": nearest_rank(quiet, 0.5) if quiet else float("nan"),
                "quiet_p99": nearest_rank(quiet, 0.99) if quiet else float("nan"),
                "quiet_fail": quiet_failures,
                "p50": nearest_rank(attacked, 0.5) if attacked else float("nan"),
                "p99": nearest_rank(attacked, 0.99) if attacked else float("nan"),
                "requests": len(attacked), "fail": attacked_failures,
            })
            print_row(rows[-1])
            if probe.errors:
                print(f"  {label} round {round_number} failed requests: {probe.errors}",
                      flush=True)
                probe.errors = {}
    finally:
        stop_server(server, data)
    return rows


def hold_idle_connections(port, ca_file, count, stop, opened):
    """In its own process: keeps `count` handshaken, silent TLS connections open, replacing
    each one the server closes, until `stop` is set."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, count + 1024)), hard))
    context = ssl.create_default_context(cafile=ca_file)
    held = []
    made = 0
    while not stop.is_set():
        alive = []
        for tls in held:
            try:
                if tls.recv(1) == b"":
                    tls.close()
                    continue
            except (ssl.SSLWantReadError, BlockingIOError):
                pass
            except OSError:
                tls.close()
                continue
            alive.append(tls)
        held = alive
        while len(held) < count and not stop.is_set():
            # Eight from each address, a player's share, so none is refused for its address.
            n = (made // 8) % 60000
            made += 1
            raw = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            raw.bind((f"127.0.{1 + n // 250}.{1 + n % 250}", 0))
            raw.settimeout(2)
            try:
                raw.connect(("127.0.0.1", port))
                tls = context.wrap_socket(raw, server_hostname="localhost")
                tls.setblocking(False)
                held.append(tls)
                opened.value += 1
            except OSError:
                raw.close()
        time.sleep(0.05)
    for tls in held:
        tls.close()


def bench_completed(label, binary, args, certs):
    """Memory per TLS connection that finished its handshake and waits for its first request."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE,
                       (max(soft, min(hard, args.completed + 1024)), hard))
    server, port, data = start_server(binary, certs)
    held = []
    try:
        probe = Probe(port, os.path.join(certs, "ca.pem"))
        if not wait_healthy(probe):
            raise RuntimeError(f"{label}: the server did not answer")
        probe.run(1.0)
        before = rss_kib(server.pid)
        context = ssl.create_default_context(cafile=os.path.join(certs, "ca.pem"))
        for i in range(args.completed):
            n = i // 8
            raw = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            raw.bind((f"127.0.{1 + n // 250}.{1 + n % 250}", 0))
            raw.settimeout(5)
            try:
                raw.connect(("127.0.0.1", port))
                held.append(context.wrap_socket(raw, server_hostname="localhost"))
            except OSError:
                raw.close()
        time.sleep(1.0)
        during = rss_kib(server.pid)
        print(f"| {label} | {len(held)} | {before / 1024:.1f} | {during / 1024:.1f} | "
              f"{(during - before) / max(1, len(held)):.1f} |", flush=True)
    finally:
        for tls in held:
            tls.close()
        stop_server(server, data)


IDLE_HEADER = ("server", "open-file limit", "idle held", "connections opened",
               "quiet p50/p99 ms", "attack p50/p99 ms", "attack requests", "failed quiet / attack")


def bench_idle(label, binary, args, certs):
    server, port, data = start_server(binary, certs, args.idle_open_files)
    try:
        probe = Probe(port, os.path.join(certs, "ca.pem"))
        if not wait_healthy(probe):
            raise RuntimeError(f"{label}: the server did not answer")
        probe.run(1.0)
        probe.errors = {}
        quiet, quiet_failures = probe.run(args.probe_seconds)
        stop = multiprocessing.Event()
        opened = multiprocessing.Value("i", 0)
        attacker = multiprocessing.Process(
            target=hold_idle_connections,
            args=(port, os.path.join(certs, "ca.pem"), args.idle_connections, stop, opened))
        attacker.start()
        time.sleep(args.idle_ramp)
        attacked, attacked_failures = probe.run(args.probe_seconds)
        stop.set()
        attacker.join()
        print(f"| {label} | {args.idle_open_files} | {args.idle_connections} | {opened.value} | "
              f"{nearest_rank(quiet, 0.5):.1f} / {nearest_rank(quiet, 0.99):.1f} | "
              + (f"{nearest_rank(attacked, 0.5):.1f} / {nearest_rank(attacked, 0.99):.1f}"
                 if attacked else "- / -")
              + f" | {len(attacked)} | {quiet_failures} / {attacked_failures} |", flush=True)
        if probe.errors:
            print(f"  {label} idle flood failed requests: {probe.errors}", flush=True)
    finally:
        stop_server(server, data)


HEADER = ("server", "round", "held", "RSS before MiB", "during MiB", "after MiB", "KiB/handshake",
          "quiet p50/p99 ms", "attack p50/p99 ms", "attack requests",
          "failed quiet / attack")


def print_row(r):
    print(f"| {r['label']} | {r['round']} | {r['alive']} of {r['opened']} | "
          f"{r['before'] / 1024:.1f} | {r['during'] / 1024:.1f} | {r['after'] / 1024:.1f} | "
          f"{r['per_handshake']:.1f} | {r['quiet_p50']:.1f} / {r['quiet_p99']:.1f} | "
          f"{r['p50']:.1f} / {r['p99']:.1f} | {r['requests']} | "
          f"{r['quiet_fail']} / {r['fail']} |", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--server", action="append", required=True, metavar="LABEL=PATH",
                        help="a ludo-server binary to measure (repeat to compare)")
    parser.add_argument("--handshakes", type=int, default=2000)
    parser.add_argument("--per-address", type=int, default=32,
                        help="half-open handshakes from each source address (the server's "
                             "max-tls-handshakes-per-address by default)")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--probe-seconds", type=float, default=5.0)
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds after closing before the RSS 'after' is read")
    parser.add_argument("--idle-connections", type=int, default=1500,
                        help="handshaken silent TLS connections held in the idle flood "
                             "(0: none)")
    parser.add_argument("--idle-open-files", type=int, default=4096,
                        help="the server's open-file limit in the idle flood")
    parser.add_argument("--idle-ramp", type=float, default=5.0,
                        help="seconds the idle flood runs before the real client is measured")
    parser.add_argument("--completed", type=int, default=2000,
                        help="TLS connections that finish their handshake and wait, for the "
                             "memory per connection (0: none)")
    args = parser.parse_args()
    certs = tempfile.mkdtemp(prefix="ludo-tls-bench-certs-")
    try:
        make_certificates(certs)
        servers = [given.partition("=")[::2] for given in args.server]
        if args.rounds > 0:
            print("| " + " | ".join(HEADER) + " |")
            print("|" + "---|" * len(HEADER))
            for label, binary in servers:
                bench_server(label, binary, args, certs)
        if args.completed > 0:
            print()
            print("| server | connections | RSS before MiB | with them MiB | KiB/connection |")
            print("|---|---|---|---|---|")
            for label, binary in servers:
                bench_completed(label, binary, args, certs)
        if args.idle_connections > 0:
            print()
            print("| " + " | ".join(IDLE_HEADER) + " |")
            print("|" + "---|" * len(IDLE_HEADER))
            for label, binary in servers:
                bench_idle(label, binary, args, certs)
    finally:
        shutil.rmtree(certs, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
