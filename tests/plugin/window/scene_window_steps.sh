#!/bin/sh
# The steps of scene_window_test.sh, run inside the virtual display.
set -u
orvane=$1 references=$2 work=$3
closer=$references/../../driver/window/close_window.py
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
screen_matches "$references/scene.png" "$work/actual.png" || {
    cp "$work/actual.png" "$references/scene.actual.png"
    fail "the screen differs from scene.png (see scene.actual.png)"
}
python3 "$closer" "$window"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after the window closed"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS"
