#!/bin/sh
# Runs a command on a private session bus with gnome-keyring's Secret Service, its login keyring
# unlocked with a test password, in the caller's (temporary) HOME.
set -eu
if [ "${LUDO_IN_KEYRING_SESSION:-}" != 1 ]; then
  export LUDO_IN_KEYRING_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
mkdir -p "$HOME" "${XDG_DATA_HOME:-$HOME/.local/share}"
rm -rf "${XDG_DATA_HOME:-$HOME/.local/share}/keyrings"
printf '%s' 'ludo-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
export LUDO_TEST_KEYRING=1
exec "$@"
