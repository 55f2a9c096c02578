#!/usr/bin/env bash
# PHONES new guests (default 1000) in one `ludo-sim phone` process sign in against one
# ludo-server pinned to 2 cores, and all must reach "MenuScene". Prints the phones' times from
# the start to the menu (p50, p99, max), the phone process's threads and memory, and the server's.
# The server's per-address login limit is raised: every phone comes from 127.0.0.1.
#   bench/signin/thousand-guests.sh [BUILD_DIR] [PHONES] [SERVER_CPUS, default 0,1] [PHONE_CPUS]
# LUDO_SERVER_ARGS adds server options (e.g. "--http-workers 8") to compare settings.
set -euo pipefail
build=${1:-build/release}
phones=${2:-1000}
server_cpus=${3:-0,1}
phone_cpus=${4:-2-5}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
export ASAN_OPTIONS=detect_leaks=0
cleanup() {
  kill -TERM "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free port, asked of the system (the server logs its port only at level info).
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

taskset -c "$phone_cpus" "$build/bin/ludo-sim" phone --server "127.0.0.1:$port" \
    --script "$here/new-guest.phone" --phones "$phones" --data-dir "$work/phones" \
    >"$work/phones.out" 2>&1 &
sim=$!
peak_threads=0
peak_rss=0
hz=$(getconf CLK_TCK)
cpu() { awk -v hz="$hz" '{ printf "%.1f", ($14 + $15) / hz }' "/proc/$1/stat" 2>/dev/null || echo "?"; }
sim_cpu=0
while kill -0 "$sim" 2>/dev/null; do
  sim_cpu=$(cpu "$sim")
  threads=$(awk '/^Threads/ {print $2}' "/proc/$sim/status" 2>/dev/null || echo 0)
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$sim/status" 2>/dev/null || echo 0)
  [ "${threads:-0}" -gt "$peak_threads" ] && peak_threads=$threads
  [ "${rss:-0}" -gt "$peak_rss" ] && peak_rss=$rss
  sleep 0.2
done
status=0
wait "$sim" || status=$?
cat "$work/phones.out" | tail -5
echo "phone process: peak $peak_threads threads, peak resident $((peak_rss / 1024)) MB, about $sim_cpu s of CPU"
echo "server: $(awk '/^VmHWM/ {print $2 / 1024 " MB peak resident"}' "/proc/$server/status"), $(cpu "$server") s of CPU"
exit "$status"
