#!/bin/sh
# The steps of window_test.sh, run inside the virtual display.
set -u
standin=$1 references=$2 mode=$3 work=$4
. "$references/window_env.sh"
fail() { echo "FAIL ($mode): $*"; kill "$pid" 2>/dev/null; cat "$work/out.txt"; exit 1; }

# Waits for the screen to match a reference picture; a mismatch leaves the
# actual picture beside the reference.
expect_screen() {
    screen_matches "$references/$1.png" "$work/actual.png" && return 0
    cp "$work/actual.png" "$references/$1.$mode.actual.png"
    fail "the screen differs from $1.png (see $1.$mode.actual.png)"
}

# red_quadrant SHOT: takes the screen into SHOT and is true when the scene's
# red quadrant shows in it.
red_quadrant() {
    import -window root "$1" 2>/dev/null &&
        [ "$(convert "$1" -format '%[pixel:p{100,100}]' info: 2>/dev/null)" = "srgb(255,0,0)" ]
}

# geometry_is SIZE: true when the window is SIZE (WIDTHxHEIGHT) large.
geometry_is() { xdotool getwindowgeometry "$window" | grep -qx "  Geometry: $1"; }

LD_PRELOAD="${STANDIN_PRELOAD:-}" "$standin" "$work/boot.done" > "$work/out.txt" 2>&1 &
pid=$!
expect_screen splash
grep -q "^With OpenGL: [0-9]*\.[0-9]*\.$" "$work/out.txt" || fail "no OpenGL version line"
touch "$work/boot.done"

# The scene is up once the red quadrant shows; the square is still sliding
# then, so that picture differs from the one where it stops.
await "the scene's red quadrant" red_quadrant "$work/moving.png"
expect_screen scene
[ "$(compare -metric AE "$work/moving.png" "$references/scene.png" null: 2>&1)" != 0 ] ||
    fail "the square did not move between the two pictures"
await "the stand-in's window" visible_window "$pid"
await "the keyboard focus on the stand-in's window" focused "$window"

# A key held and let go reaches the script side: down, then released.
xdotool keydown space
await "the script side to see the space key down" printed "^Space down.$" "$work/out.txt"
xdotool keyup space
await "the script side to see the space key released" printed "^Space released.$" "$work/out.txt"

# Without a window manager nothing refuses the new size but the driver,
# which sets its own back.
xdotool windowsize "$window" 400 300
await "the window back at 640 x 512 after a resize to 400 x 300" geometry_is 640x512
expect_screen scene

python3 "$references/close_window.py" "$window"
await_end "$pid" "after the window closed"
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS ($mode)"
