#!/usr/bin/env bash
# A crowd of PHONES new guests (default 2000, split over PROCS `ludo-sim phone` processes) signs
# in against one ludo-server pinned to 2 cores, matchmakes into four-player Quick rooms at fee 500
# in real time and plays every match to its end at SCALE x. Then it checks that every match ended,
# that every phone of a room saw the same finishing order, that each phone's stored "Coins" moved
# by what its results said, and that the server's coins moved in all by the prizes minus the fees;
# and it prints matchmaking times (press to room full, p50/p99) and the server's CPU and memory.
# The phones press their search in a random order at RATE presses per second, as players arrive:
# phones that all press in the same instant each find no room and each open their own.
#   bench/crowd/crowd.sh [BUILD_DIR, default build/release] [PHONES] [PROCS, default 8]
#                        [SCALE, default 20] [SERVER_CPUS, default 0,1] [PHONE_CPUS, default 2-9]
#                        [RATE, default 50]
# KEEP=1 keeps the work directory (phones' logs, the server's database) and names it.
set -euo pipefail
build=${1:-build/release}
phones=${2:-2000}
procs=${3:-8}
scale=${4:-20}
server_cpus=${5:-0,1}
phone_cpus=${6:-2-9}
rate=${7:-50}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
export ASAN_OPTIONS=detect_leaks=0
# Each phone holds a few sockets and files; the limit is per process.
ulimit -n 20000
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  kill -TERM "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "${KEEP:-}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
taskset -c "$server_cpus" "$build/bin/ludo-server" --listen "127.0.0.1:$port" \
    --data-dir "$work/server" --threads 2 --log-level warn --max-connections 20000 \
    --backend-logins-per-second-per-address 100000 \
    --backend-calls-per-second-per-player 100000 ${LUDO_SERVER_ARGS:-} 2>"$work/server.log" &
server=$!
for _ in $(seq 200); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done

hz=$(getconf CLK_TCK)
cpu() { awk -v hz="$hz" '{ printf "%.1f", ($14 + $15) / hz }' "/proc/$1/stat" 2>/dev/null || echo "?"; }
mkdir -p "$work/out"
per=$(( (phones + procs - 1) / procs ))
left=$phones
for p in $(seq "$procs"); do
  n=$(( left < per ? left : per ))
  [ "$n" -le 0 ] && break
  left=$(( left - n ))
  taskset -c "$phone_cpus" "$build/bin/ludo-sim" phone --server "127.0.0.1:$port" \
      --script "$here/crowd.phone" --phones "$n" --data-dir "$work/phones-$p" \
      --var out="$work/out" --var proc="$p" --var scale="$scale" >"$work/sim-$p.out" 2>&1 &
  sims+=($!)
done

# Everyone signs in first, then all search at once.
until [ "$(find "$work/out" -name name | wc -l)" -ge "$phones" ]; do
  for pid in "${sims[@]}"; do
    kill -0 "$pid" 2>/dev/null || { echo "a phone process ended while signing in:"; tail -3 "$work"/sim-*.out; exit 1; }
  done
  sleep 0.5
done
cpu_before=$(cpu "$server")
go_at=$(date +%s.%N)
echo "$phones phones signed in; searching, $rate presses per second"
# Each phone's go file, in a random order, paced against the clock rather than by sleeps alone.
python3 - "$work/out" "$rate" <<'PY'
import os, random, sys, time
out, rate = sys.argv[1], float(sys.argv[2])
phones = sorted(os.path.basename(os.path.dirname(p)) for p in
                (os.path.join(out, d, "name") for d in os.listdir(out)) if os.path.exists(p))
random.shuffle(phones)
start = time.monotonic()
for i, phone in enumerate(phones):
    delay = start + i / rate - time.monotonic()
    if delay > 0:
        time.sleep(delay)
    open(os.path.join(out, "go-" + phone), "w").close()
PY

status=0
for pid in "${sims[@]}"; do wait "$pid" || status=1; done
end_at=$(date +%s.%N)
cpu_after=$(cpu "$server")
rss=$(awk '/^VmHWM/ {print int($2 / 1024)}' "/proc/$server/status")
tail -n 3 "$work"/sim-*.out
kill -TERM "$server"; wait "$server" || true

python3 "$here/crowd-check.py" "$work" "$phones" || status=1
awk -v a="$go_at" -v b="$end_at" -v c0="$cpu_before" -v c1="$cpu_after" -v r="$rss" 'BEGIN {
  printf "from the go to the last result: %.1f s; server: %.1f s of CPU in that time (%.0f%% of one core), peak resident %d MB\n",
         b - a, c1 - c0, 100 * (c1 - c0) / (b - a), r }'
exit "$status"
