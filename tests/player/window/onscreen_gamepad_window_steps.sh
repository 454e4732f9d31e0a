#!/bin/sh
# With the on-screen gamepad enabled in the game's settings file, the pad
# and its two buttons are drawn over the canvas, and holding the left
# mouse button on the pad's right arrow walks the hero right.
set -u
orvane=$1 references=$2 work=$3
. "$references/sample_game.sh"

mkdir -p "$(dirname "$settings_file")"
printf '{"onscreen_gamepad_enabled": true, "fix_canvas_ratio": true}' > "$settings_file"
start_game
expect_screen onscreen_gamepad

# The right arrow's target is centred 42 pixels right of the pad's centre
# (101.6, 405.08).
hold_mouse 144 405 expect_hero_moved "$references/game_start.png" right pad_right

close_game
echo PASS
