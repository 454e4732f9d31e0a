#!/bin/sh
# native_dialogs_test.sh TOOL: the GTK dialogs under Xvfb, answered with
# xdotool as a user would: a path typed into the open dialog comes back,
# Escape cancels it, the save dialog answers a new file's path, the folder
# picker starts in the folder it was given; and an unattended run asks
# nothing and cancels at once.
set -eu
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pick/inner"
printf 'x' > "$work/pick/a.txt"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../driver/window/window_env.sh"
# No desktop bus and settings kept in memory: GTK starts on its own.
export HOME="$work" LC_ALL=C.UTF-8 DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The dialogs are asked for by a user here, so the run is not unattended.
unset ORVANE_HEADLESS
failed=0

expect() {
    if [ "$1" != "$2" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$3" "$2" "$1"
        failed=1
    fi
}

in_display 800x600 sh "$here/native_dialogs_steps.sh" "$tool" "$work" ||
    { echo "FAIL in the virtual display (status $?)"; failed=1; }

ORVANE_HEADLESS=1 "$tool" open "txt" > "$work/out" 2> "$work/err"
expect "$(cat "$work/out")" "failed" "an unattended run asks nothing"
expect "$(cat "$work/err")" "Open File: no display to ask on, cancelled" "and says so on standard error"
exit $failed
