#!/bin/sh
# The steps of window_test.sh, run inside the virtual display.
set -u
standin=$1 references=$2 mode=$3 work=$4
fail() { echo "FAIL ($mode): $*"; kill "$pid" 2>/dev/null; cat "$work/out.txt"; exit 1; }

# Waits up to ten seconds and a hundred looks for the screen to match a reference picture; a
# mismatch leaves the actual picture beside the reference.
expect_screen() {
    name=$1
    for _ in $(seq 100); do
        import -window root "$work/actual.png" 2>/dev/null &&
            [ "$(compare -metric AE "$work/actual.png" "$references/$name.png" null: 2>&1)" = 0 ] && return 0
        sleep 0.1
    done
    cp "$work/actual.png" "$references/$name.$mode.actual.png"
    fail "the screen differs from $name.png (see $name.$mode.actual.png)"
}

LD_PRELOAD="${STANDIN_PRELOAD:-}" "$standin" "$work/boot.done" > "$work/out.txt" 2>&1 &
pid=$!
expect_screen splash
grep -q "^With OpenGL: [0-9]*\.[0-9]*\.$" "$work/out.txt" || fail "no OpenGL version line"
touch "$work/boot.done"
expect_screen surface

window=$(xdotool search --sync --pid "$pid" | head -n 1)
xdotool windowsize "$window" 400 300
sleep 0.5
geometry=$(xdotool getwindowgeometry "$window" | grep Geometry)
[ "$geometry" = "  Geometry: 640x512" ] || fail "resize not refused: $geometry"
expect_screen surface

python3 "$references/close_window.py" "$window"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after the window closed"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS ($mode)"
