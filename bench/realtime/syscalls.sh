#!/usr/bin/env bash
# Several ludo-server builds side by side under the same realtime load, one after another in one
# run: system calls per delivered event (perf's syscall tracepoints on the server, over the
# measured window only), server CPU per delivered event, latency, and idle memory per connection.
#
# Usage: bench/realtime/syscalls.sh [--rooms 1000,2000] [--idle 19000] [--seconds 10]
#          [--server-cpus 2,3] [--server-threads 2] [--load-cpus 4-7] [--load PATH] [--repeat N]
#          [--load-args "--match"] [--server-args "--referee enforce"] [--capacity 1000,2000,...]
#          LABEL=path/to/ludo-server[,ARG...] ...
# ARGs after the path (comma-separated) go to that server only: "enforce=PATH,--referee,enforce".
# A path ending in .mjs is a Node peer (bench/realtime/ws-relay.mjs, with NODE_PATH set to a
# folder where `npm install ws` ran). --idle 0 skips the idle measurement; --capacity adds, per server, the load tool's capacity run
# (rooms added in those steps until p99 passes 10 ms). Every server gets a fresh data directory and port on
# 127.0.0.1; each load run is bounded by the load tool's own limits.
set -euo pipefail
rooms_list=1000,2000
idle=19000
seconds=10
server_cpus=2,3
load_cpus=4-7
load=build/release/bin/ludo-realtime-load
repeat=1
server_args=""
server_threads=2
load_args=""
capacity=""
servers=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rooms) rooms_list=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --server-cpus) server_cpus=$2; shift 2 ;;
    --load-cpus) load_cpus=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    --server-args) server_args=$2; shift 2 ;;
    --server-threads) server_threads=$2; shift 2 ;;
    --load-args) load_args=$2; shift 2 ;;
    --capacity) capacity=$2; shift 2 ;;
    *=*) servers+=("$1"); shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
[ ${#servers[@]} -gt 0 ] || { echo "give at least one LABEL=path/to/ludo-server" >&2; exit 2; }
work=$(mktemp -d)
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# Starts one server; sets server_pid, port and data.
start_server() {
  local path own=()
  IFS=, read -r -a own <<<"$1"
  path=${own[0]}
  own=("${own[@]:1}")
  data=$(mktemp -d -p "$work")
  port=$(free_port)
  if [[ "$path" == *.mjs ]]; then
    # A Node peer (bench/realtime/ws-relay.mjs): it checks no tokens, the load tool still signs.
    head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$data/secret"
    taskset -c "$server_cpus" node "$path" "$port" 2>"$data/log" &
    server_pid=$!
    wait_healthy "$path"
    return
  fi
  # shellcheck disable=SC2086
  taskset -c "$server_cpus" "$path" --listen "127.0.0.1:$port" --data-dir "$data" --threads "$server_threads" \
    --max-connections 20000 --max-connections-per-address 0 --log-level warn $server_args \
    "${own[@]}" 2>"$data/log" &
  server_pid=$!
  wait_healthy "$path"
}
wait_healthy() {
  for _ in $(seq 100); do
    curl -sf "http://127.0.0.1:$port/api/v1/health" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "server $1 did not start" >&2; cat "$data/log" >&2; exit 1
}
stop_server() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=""; }

events='sendmsg,sendto,recvfrom,recvmsg,read,write,writev,readv,epoll_wait,epoll_pwait,epoll_ctl,futex'
tracepoints="raw_syscalls:sys_enter"
for e in ${events//,/ }; do tracepoints+=",syscalls:sys_enter_$e"; done

printf '%-10s %6s %5s %10s %8s %8s %8s %8s %9s %s\n' server rooms run delivered/s p50_ms p99_ms cpu_pct us/deliv syscalls/d "per delivery: ..."
for r in $(seq "$repeat"); do
  for rooms in ${rooms_list//,/ }; do
    [ "$rooms" -gt 0 ] || continue
    for entry in "${servers[@]}"; do
      label=${entry%%=*}; path=${entry#*=}
      start_server "$path"
      out="$data/load.out"
      # shellcheck disable=SC2086
      taskset -c "$load_cpus" "$load" --port "$port" --data-dir "$data" --mode events \
        --rooms "$rooms" --players 4 --rate 5 --seconds "$seconds" --warmup 3 \
        --server-pid "$server_pid" $load_args >"$out" 2>&1 &
      load_pid=$!
      while ! grep -q '^measuring' "$out" 2>/dev/null; do
        kill -0 "$load_pid" 2>/dev/null || { cat "$out" >&2; exit 1; }
        sleep 0.05
      done
      window=$(awk -v s="$seconds" 'BEGIN { print s - 0.5 }')
      perf stat -x, -e "$tracepoints" -p "$server_pid" -o "$data/perf" -- sleep "$window" 2>/dev/null
      wait "$load_pid"
      stop_server
      line=$(grep '^events' "$out")
      get() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p" <<<"$line"; }
      delivered=$(get delivered_per_s); cpu=$(get server_cpu_pct)
      awk -F, -v d="$delivered" -v w="$window" -v cpu="$cpu" -v label="$label" -v rooms="$rooms" \
          -v run="$r" -v p50="$(get p50_ms)" -v p99="$(get p99_ms)" '
        $3 ~ /raw_syscalls/ { total = $1 }
        $3 ~ /syscalls:sys_enter_/ { n = $3; sub(/.*sys_enter_/, "", n); if ($1 > 0) per[n] = $1 }
        END {
          deliveries = d * w
          detail = ""
          for (n in per) detail = detail sprintf(" %s=%.2f", n, per[n] / deliveries)
          printf "%-10s %6d %5d %10.0f %8.3f %8.3f %8.1f %8.2f %9.2f %s\n", label, rooms, run, d,
                 p50, p99, cpu, cpu / 100 * 1e6 / d, total / deliveries, detail
        }' "$data/perf"
    done
  done
  if [ -n "$capacity" ]; then
    for entry in "${servers[@]}"; do
      label=${entry%%=*}; path=${entry#*=}
      start_server "$path"
      # shellcheck disable=SC2086
      taskset -c "$load_cpus" "$load" --port "$port" --data-dir "$data" --mode capacity \
        --steps "$capacity" --players 4 --rate 5 --seconds "$seconds" --warmup 3 --p99-limit 10 \
        --server-pid "$server_pid" $load_args 2>&1 | grep -v '^measuring' | sed "s/^/$label run=$r /"
      stop_server
    done
  fi
  if [ "$idle" -gt 0 ]; then
    for entry in "${servers[@]}"; do
      label=${entry%%=*}; path=${entry#*=}
      start_server "$path"
      line=$(taskset -c "$load_cpus" "$load" --port "$port" --data-dir "$data" --mode idle \
        --idle "$idle" --server-pid "$server_pid" 2>&1 | grep '^idle')
      stop_server
      echo "$label run=$r $line"
    done
  fi
done
