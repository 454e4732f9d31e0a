#!/bin/sh
# The steps of input_popup_window_test.sh, inside the virtual display.
set -u
orvane=$1 references=$2 work=$3
. "$references/../../driver/window/screen.sh"
fail() {
    echo "FAIL: $*"
    kill "$pid" 2>/dev/null
    echo "--- standard output"; cat "$work/out.txt"; echo "--- standard error"; cat "$work/err.txt"
    exit 1
}

cd "$work/game"
LD_PRELOAD="$ORVANE_PRELOAD" "$orvane" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
window=$(timeout 20 xdotool search --sync --pid "$pid" | head -n 1)
[ -n "$window" ] || fail "no window"
for _ in $(seq 200); do grep -q asking "$work/out.txt" && break; sleep 0.1; done
grep -q asking "$work/out.txt" || fail "the program did not start"

# The popup's title bar, which shows once the popup has taken its size.
if ! screen_matches "$references/input_popup.png" "$work/actual.png" 275x19+183+217; then
    cp "$work/actual.png" "$references/input_popup.actual.png"
    fail "no Input popup like input_popup.png (see input_popup.actual.png)"
fi
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool type --delay 30 "hello"
# Return is held long enough for a frame to see it, again until the program
# has its line (a press and release within one frame is not seen).
for _ in $(seq 20); do
    grep -q "typed: " "$work/out.txt" && break
    kill -0 "$pid" 2>/dev/null || break
    xdotool keydown Return
    sleep 0.3
    xdotool keyup Return
done

for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the player still runs after the program ended"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
grep -q "typed: hello$" "$work/out.txt" || fail "the program did not read the typed line"
echo PASS
