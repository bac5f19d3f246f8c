#!/bin/sh
# Runs the given command as a screen reader would find it: on a virtual display of its own, on a
# private session bus whose accessibility bus the AT-SPI services answer, with Qt's AT-SPI bridge
# on. Nothing reaches the user's display or bus. Without Xvfb or dbus-run-session the command runs
# as it is (the screen reader tests then skip).
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v dbus-run-session >/dev/null 2>&1; then
    exec "$@"
fi
runtime=$(mktemp -d) || exit 1
chmod 700 "$runtime"
# A secret service the bus would start on demand asks on the display to create its keyring, and
# nobody answers there: the walk signing in would wait for it forever. An unlocked keyring of the
# run's own is there from the start instead (none when gnome-keyring-daemon is missing).
XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME="$runtime" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    NO_AT_BRIDGE=0 xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- sh -c '
        if command -v gnome-keyring-daemon >/dev/null 2>&1; then
            printf "%s" quillory-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
        fi
        exec "$@"' sh "$@"
status=$?
rm -rf "$runtime"
exit $status
