#!/bin/sh
# Escape pauses the sample game under the menu's veil with its four
# entries; clicking RESUME plays on, which the hero walking when "d" is
# held shows, and so does Escape again. (Once the hero has walked the bats
# fly, and a bat may start a new round, so after the second pause the
# check is only that the picture moves again.)
set -u
orvane=$1 references=$2 work=$3
. "$references/sample_game.sh"

start_game
# The pointer starts over the middle of the screen, where the menu will be.
xdotool mousemove 600 20
expect_screen game_start
hold Escape expect_screen pause_menu

# RESUME spans 160..480 x 160..208 of the window (the canvas scaled by 4).
click 320 184
xdotool mousemove 600 20
hold d expect_hero_moved "$references/game_start.png" right resumed_by_click

hold Escape expect_screen pause_menu
hold Escape expect_screen_leaves pause_menu
expect_playing d

close_game
echo PASS
