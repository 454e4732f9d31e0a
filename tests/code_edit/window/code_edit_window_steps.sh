#!/bin/sh
# The steps of code_edit_window_test.sh, run inside the virtual display.
# The control fills the window from (0, 0): cells of 8 x 9 pixels after a
# gutter of six cells, so column c of line l is at x = 52 + 8 c, y = 4 + 9 l;
# the vertical scroll bar is the 8 pixels right of x = 312.
set -u
tool=$1 harness=$2 work=$3
. "$harness/window_env.sh"
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; cat "$work/out.txt"; exit 1; }

# thumb_is COLOUR: takes the screen and is true when the point of the
# vertical thumb it was dragged over shows COLOUR.
thumb_is() {
    import -window root "$work/shot.png" 2>/dev/null &&
        [ "$(convert "$work/shot.png" -format '%[pixel:p{316,34}]' info: 2>/dev/null)" = "$1" ]
}

LD_PRELOAD="${ORVANE_PRELOAD:-}" "$tool" > "$work/out.txt" 2>&1 &
pid=$!
# The window is looked for only after the first frame: making the renderer
# can make SDL create the window again, under another id.
await "the control's first frame" printed "^selection 0:0-0:0 cursor 0:0$" "$work/out.txt"
await "the control's window" visible_window "$pid"
# Ctrl must reach the control's window, not the one a slow start left in focus.
await "the keyboard focus on the control's window" focused "$window"

# A double click on "beta" (columns 6 to 10 of line 0).
after_frames xdotool mousemove --window "$window" 116 4 click --repeat 2 --delay 40 1
await "the word under a double click selected, the cursor at its end" \
    printed "^selection 0:6-0:10 cursor 0:10$" "$work/out.txt"

# A Ctrl+press in "delta" (line 1, columns 0 to 5), then a drag to column 15
# in "zeta" (14 to 18): whole words, where a plain drag would end at 15.
xdotool keydown ctrl
after_frames xdotool mousemove --window "$window" 68 13 mousedown 1
await "the word under a Ctrl+press selected" printed "^selection 1:0-1:5 " "$work/out.txt"
after_frames xdotool mousemove --window "$window" 172 13
await "a Ctrl+drag selecting up to the end of the word under the pointer" \
    printed "^selection 1:0-1:18 " "$work/out.txt"
after_frames xdotool mouseup 1
xdotool keyup ctrl

# The thumb (30 lines in 88 pixels: 28 pixels long at the top) dragged down
# 20 pixels, then let go.
after_frames xdotool mousemove --window "$window" 316 10 mousedown 1
after_frames xdotool mousemove --window "$window" 316 30
await "the dragged thumb in the active colour" thumb_is "srgb(158,158,158)"
after_frames xdotool mouseup 1
await "the thumb in its own colour after the drag" thumb_is "srgb(104,104,104)"

python3 "$harness/close_window.py" "$window"
await_end "$pid" "after the window closed"
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS"
