#!/bin/sh
# In a window wider than the canvas at its own ratio, the handheld case's
# two side pictures frame the canvas, each cut in nine and stretched.
set -u
orvane=$1 references=$2 work=$3
. "$references/sample_game.sh"

mkdir -p "$(dirname "$settings_file")"
printf '{"fix_canvas_ratio": true}' > "$settings_file"
start_game -s 900x512
expect_screen handheld_case
close_game
echo PASS
