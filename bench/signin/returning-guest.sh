#!/usr/bin/env bash
# A returning guest, from process start to "MenuScene", with the server hosted in the process:
# headless (`ludo-sim phone --embedded`) and in the real window (`ludo --script`, offscreen).
# The first run of each signs in as a new guest; the next RUNS runs are measured.
#   bench/signin/returning-guest.sh [BUILD_DIR, default build/release] [RUNS, default 10]
set -euo pipefail
build=${1:-build/release}
runs=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0

now() { date +%s.%N; }
report() {  # label, then one time per line on stdin
  sort -n | awk -v label="$1" '{ t[NR] = $1 } END {
    printf "%s: %d runs, median %.3f s, min %.3f s, max %.3f s\n", label, NR,
           t[int((NR + 1) / 2)], t[1], t[NR] }'
}

# Headless: one phone, its own embedded server, the same data directory every run.
"$build/bin/ludo-sim" phone --embedded --data-dir "$work/sim" --script "$here/new-guest.phone" >/dev/null
for _ in $(seq "$runs"); do
  start=$(now)
  "$build/bin/ludo-sim" phone --embedded --data-dir "$work/sim" --script "$here/returning.phone" >/dev/null
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
done | report "headless returning guest, process start to MenuScene"

# The window: the game's own embedded server in its data directory.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache \
       XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/home/run QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$build/bin/ludo" --script "$here/new-guest.phone" >/dev/null 2>"$work/first.log" ||
  { echo "the window's first sign-in failed:"; grep -v "No audio" "$work/first.log" | tail -3; exit 1; }
for _ in $(seq "$runs"); do
  start=$(now)
  "$build/bin/ludo" --script "$here/returning.phone" >/dev/null 2>>"$work/window.log"
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
done | report "window (offscreen) returning guest, process start to MenuScene"
