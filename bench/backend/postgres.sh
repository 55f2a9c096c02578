#!/usr/bin/env bash
# The backend's logins and durable writes on PostgreSQL: a throw-away cluster (fsync on) pinned
# to DB_CPUS, `ludo-server --store postgresql://…` pinned to SERVER_CPUS, and backend_load on
# LOAD_CPUS, paced at RATE requests/s in total (0: flat out). Run the same load against SQLite
# with `backend_load --server-cpus` for the figures beside it.
#   bench/backend/postgres.sh [BUILD_DIR, default build/release] [RATE, default 2000]
#       [SERVER_CPUS, default 0,1] [DB_CPUS, default 2,3] [LOAD_CPUS, default 4,5]
#       [SECONDS per scenario, default 10] [CLIENTS, default 64]
# As root, PostgreSQL runs as "nobody" (it refuses root). KEEP=1 keeps the work directory.
set -euo pipefail
build=${1:-build/release}
rate=${2:-2000}
server_cpus=${3:-0,1}
db_cpus=${4:-2,3}
load_cpus=${5:-4,5}
seconds=${6:-10}
clients=${7:-64}
pgbin=/usr/lib/postgresql/15/bin
[ -x "$pgbin/initdb" ] || { echo "PostgreSQL is not installed (no $pgbin/initdb)"; exit 1; }

work=$(mktemp -d)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$work"
  as_owner=(runuser -u nobody --)
fi
cleanup() {
  kill -TERM "${server:-}" 2>/dev/null || true
  wait "${server:-}" 2>/dev/null || true
  "${as_owner[@]}" "$pgbin/pg_ctl" -s -D "$work/db" -m fast stop 2>/dev/null || true
  if [ "${KEEP:-}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

pgport=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"${as_owner[@]}" "$pgbin/initdb" -D "$work/db" -U ludo --auth=trust -E UTF8 --locale=C \
    --no-instructions >/dev/null
cat >>"$work/db/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$work'
port = $pgport
max_connections = 200
fsync = on
EOF
taskset -c "$db_cpus" "${as_owner[@]}" "$pgbin/pg_ctl" -s -D "$work/db" -l "$work/db.log" -w start
"${as_owner[@]}" "$pgbin/createdb" -h "$work" -p "$pgport" -U ludo ludo

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/server"
taskset -c "$server_cpus" "$build/bin/ludo-server" --listen "127.0.0.1:$port" \
    --data-dir "$work/server" --store "postgresql:///ludo?host=$work&port=$pgport&user=ludo" \
    --threads 2 --log-level warn \
    --backend-logins-per-second-per-address 100000 \
    --backend-calls-per-second-per-player 100000 --allow-dev-coins 1 2>"$work/server.log" &
server=$!
for _ in $(seq 200); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done
kill -0 "$server" || { cat "$work/server.log"; exit 1; }

echo "PostgreSQL on CPUs $db_cpus, ludo-server on $server_cpus, load on $load_cpus"
taskset -c "$load_cpus" "$build/bin/backend_load" --port "$port" --clients "$clients" \
    --seconds "$seconds" --rate "$rate" --scenarios "${SCENARIOS:-new,existing,write,read}"
