#!/bin/sh
# The steps of script_dialogs_window_test.sh, inside the virtual display.
set -u
orvane=$1 references=$2 work=$3
harness=$references/../../driver/window
. "$harness/window_env.sh"
fail() {
    echo "FAIL: $*"
    kill "$pid" 2>/dev/null
    echo "--- standard output"; cat "$work/out.txt"; echo "--- standard error"; cat "$work/err.txt"
    exit 1
}

# Waits for the screen to match a reference picture (the splash comes
# first); a mismatch leaves the actual picture beside the reference.
expect_screen() {
    name=$1
    screen_matches "$references/$name.png" "$work/actual.png" && return 0
    cp "$work/actual.png" "$references/$name.actual.png"
    fail "the screen differs from $name.png (see $name.actual.png)"
}

# message_closed: takes the screen and is true once the message is gone.
message_closed() { differs "$references/msgbox_hi.png" "$work/actual.png"; }

cd "$work/game"
LD_PRELOAD="$ORVANE_PRELOAD" "$orvane" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
await "the player's window" visible_window "$pid"
expect_screen msgbox_hi
await "the keyboard focus on the player's window" focused "$window"
hold Return await "the message to close on Return" message_closed
touch "$work/message.seen"

answer_dialog "Open File" "key:ctrl+l" "$work/picked.txt" "key:Return"
await_end "$pid" "after the program ended"
[ "$status" = 0 ] || fail "exit status $status"
grep -qx "chosen: $work/picked.txt" "$work/out.txt" || fail "the program did not print the chosen path"
echo PASS
