#!/bin/sh
# Every kind of drawing the plugin offers, played as the sample game's
# program in the player's real window, equals the reviewed scene.png; the
# window then closes cleanly.
set -u
orvane=$1 references=$2 work=$3
. "$references/../../player/window/sample_game.sh"

cp "$references/scene.bas" "$work/game/disk/content/main.bas"
start_game
expect_screen scene
close_game
echo PASS
