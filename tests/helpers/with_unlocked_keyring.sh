#!/bin/sh
# Runs the given command on a private session bus that carries an unlocked secret service, so that
# the keyring tests use a real keyring without touching the user's own. The keyring lives in a
# temporary folder that goes with the run. Without dbus-run-session or gnome-keyring-daemon the
# command runs as it is (the keyring tests then skip, or fail where the keyring is required).
if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
    exec "$@"
fi
keyring_home=$(mktemp -d) || exit 1
chmod 700 "$keyring_home"
XDG_DATA_HOME="$keyring_home" XDG_RUNTIME_DIR="$keyring_home" \
    dbus-run-session -- sh -c '
        printf "%s" quillory-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
        exec "$@"' sh "$@"
status=$?
rm -rf "$keyring_home"
exit $status
