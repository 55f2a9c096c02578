#!/bin/sh
# Runs a command on a private session bus with gnome-keyring's Secret Service, its login keyring
# unlocked with a test password, in the caller's (temporary) HOME. The daemon ends with the run.
set -eu
if [ "${LUDO_IN_KEYRING_SESSION:-}" != 1 ]; then
  export LUDO_IN_KEYRING_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
mkdir -p "$HOME" "${XDG_DATA_HOME:-$HOME/.local/share}"
rm -rf "${XDG_DATA_HOME:-$HOME/.local/share}/keyrings"
# A daemon killed by a timeout leaves its sockets behind; the test's own runtime folder only.
case "${XDG_RUNTIME_DIR:-}" in
"$HOME"/*) rm -rf "$XDG_RUNTIME_DIR/keyring" ;;
esac
# The command waits for the daemon's name on the bus; no sleeping here.
printf '%s' 'ludo-test-keyring' |
  gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
daemon=$!
trap 'kill "$daemon" 2>/dev/null || true' EXIT
export LUDO_TEST_KEYRING=1
status=0
"$@" || status=$?
exit "$status"
