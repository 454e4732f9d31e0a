#!/bin/sh
# The steps of input_popup_window_test.sh, inside the virtual display.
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

# answered: true once the program has printed what INPUT gave it.
answered() { printed "typed: " "$work/out.txt"; }

cd "$work/game"
LD_PRELOAD="$ORVANE_PRELOAD" "$orvane" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
await "the player's window" visible_window "$pid"
await "the program's first line" printed asking "$work/out.txt"

# The popup's title bar, which shows once the popup has taken its size.
if ! screen_matches "$references/input_popup.png" "$work/actual.png" 275x19+183+217; then
    cp "$work/actual.png" "$references/input_popup.actual.png"
    fail "no Input popup like input_popup.png (see input_popup.actual.png)"
fi
await "the keyboard focus on the player's window" focused "$window"
xdotool type --delay 30 "hello"
# Return is held until the program has its line (a press and release within
# one frame is not seen); the player may have closed by the time it is let go.
xdotool keydown --window "$window" Return
await "the program's answer" answered
xdotool keyup Return 2>/dev/null

await_end "$pid" "after the program ended"
[ "$status" = 0 ] || fail "exit status $status"
grep -q "typed: hello$" "$work/out.txt" || fail "the program did not read the typed line"
echo PASS
