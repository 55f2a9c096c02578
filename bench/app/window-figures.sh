#!/usr/bin/env bash
# Starts `ludo --offline` in a real window under Xvfb and reports its resident memory, its CPU
# use while nobody touches it, and the time from start to the game scene's first frame.
# Usage: bench/app/window-figures.sh [path/to/ludo] [seconds to sample, default 10] [ludo args...]
set -euo pipefail
LUDO=${1:-build/release/bin/ludo}
SECONDS_TO_SAMPLE=${2:-10}
shift $(( $# > 2 ? 2 : $# )) || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1080x1920x24" "$LUDO" --offline --players 4 --log-level debug "$@" 2>"$work/log" &
runner=$!
pid=""
for _ in $(seq 100); do
  pid=$(pgrep -P "$runner" -x Xvfb >/dev/null; pgrep -f "^$LUDO --offline" | head -1 || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
if [ -z "$pid" ]; then
  echo "ludo did not start"; kill "$runner" 2>/dev/null; exit 1
fi
sleep 3  # let it settle
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$SECONDS_TO_SAMPLE"
t1=$(ticks)
rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
hwm_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$runner" 2>/dev/null || true
cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$SECONDS_TO_SAMPLE" \
      'BEGIN { printf "%.1f", 100 * (b - a) / hz / s }')
echo "resident memory: $((rss_kb / 1024)) MB (peak $((hwm_kb / 1024)) MB)"
echo "CPU while waiting: ${cpu} % of one core over ${SECONDS_TO_SAMPLE} s"
grep -o 'First frame of the game scene after [0-9]* ms' "$work/log" || echo "no first frame logged"
