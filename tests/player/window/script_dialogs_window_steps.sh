#!/bin/sh
# The steps of script_dialogs_window_test.sh, inside the virtual display.
set -u
orvane=$1 references=$2 work=$3
. "$references/../../driver/window/screen.sh"
fail() {
    echo "FAIL: $*"
    kill "$pid" 2>/dev/null
    echo "--- standard output"; cat "$work/out.txt"; echo "--- standard error"; cat "$work/err.txt"
    exit 1
}

# Waits up to ten seconds (the splash comes first, and the program holds
# the file dialog back for twelve) for the screen to match a reference
# picture; a mismatch leaves the actual picture beside the reference.
expect_screen() {
    name=$1
    screen_matches "$references/$name.png" "$work/actual.png" && return 0
    cp "$work/actual.png" "$references/$name.actual.png"
    fail "the screen differs from $name.png (see $name.actual.png)"
}

cd "$work/game"
LD_PRELOAD="$ORVANE_PRELOAD" "$orvane" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
window=$(timeout 20 xdotool search --sync --pid "$pid" | head -n 1)
[ -n "$window" ] || fail "no window"
expect_screen msgbox_hi
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key --window "$window" Return

dialog=$(timeout 20 xdotool search --sync --name '^Open File$' | head -n 1)
[ -n "$dialog" ] || fail "no file dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
sleep 0.5
xdotool key --clearmodifiers ctrl+l
sleep 0.3
xdotool type --delay 20 "$work/picked.txt"
sleep 0.3
xdotool key --clearmodifiers Return

for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the player still runs after the program ended"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
grep -qx "chosen: $work/picked.txt" "$work/out.txt" || fail "the program did not print the chosen path"
echo PASS
