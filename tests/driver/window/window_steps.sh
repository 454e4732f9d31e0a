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

# The scene is up once the red quadrant shows; the square is still sliding
# then, so that picture differs from the one where it stops.
for _ in $(seq 100); do
    import -window root "$work/moving.png" 2>/dev/null &&
        [ "$(convert "$work/moving.png" -format '%[pixel:p{100,100}]' info: 2>/dev/null)" = "srgb(255,0,0)" ] && break
    sleep 0.1
done
expect_screen scene
[ "$(compare -metric AE "$work/moving.png" "$references/scene.png" null: 2>&1)" != 0 ] ||
    fail "the square did not move between the two pictures"
window=$(xdotool search --sync --pid "$pid" | head -n 1)

# A key held and let go reaches the script side: down, then released.
xdotool windowfocus --sync "$window"
xdotool keydown space
sleep 0.3
xdotool keyup space
for _ in $(seq 50); do grep -q "^Space released.$" "$work/out.txt" && break; sleep 0.1; done
grep -q "^Space down.$" "$work/out.txt" || fail "the script side never saw the space key down"
grep -q "^Space released.$" "$work/out.txt" || fail "the script side never saw the space key released"

xdotool windowsize "$window" 400 300
sleep 0.5
geometry=$(xdotool getwindowgeometry "$window" | grep Geometry)
[ "$geometry" = "  Geometry: 640x512" ] || fail "resize not refused: $geometry"
expect_screen scene

python3 "$references/close_window.py" "$window"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after the window closed"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS ($mode)"
