#!/usr/bin/env bash
# A flood of e-mail registrations (each one an argon2id hash) and, at the same time, paced
# custom-id logins and durable writes on one ludo-server: shows what the flood costs the rest.
#   bench/backend/password-flood.sh [BUILD_DIR] [PORT]   (server on CPUs 8,9; tools on 10-13)
set -euo pipefail
build=${1:-build/release}
port=${2:-7390}
data=$(mktemp -d)
trap 'kill -TERM "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$data"' EXIT
# The per-address login limit would stop the load tools long before the server is busy.
taskset -c 8,9 "$build/bin/ludo-server" --listen "127.0.0.1:$port" --data-dir "$data" \
    --log-level warn --backend-logins-per-second-per-address 1000000 \
    --backend-calls-per-second-per-player 1000000 >"$data/server.log" 2>&1 &
server=$!
sleep 1.5
taskset -c 10,11 "$build/bin/backend_load" --port "$port" --clients 64 --seconds 12 \
    --scenarios register >"$data/flood.txt" &
flood=$!
sleep 4
echo "while 64 clients register as fast as they can:"
taskset -c 12,13 "$build/bin/backend_load" --port "$port" --clients 64 --seconds 5 --rate 2000 \
    --scenarios existing,write
wait "$flood"
echo "the flood itself:"
cat "$data/flood.txt"
