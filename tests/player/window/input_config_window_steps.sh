#!/bin/sh
# The pause menu's INPUT opens the "Input config" window; a click on the
# Right row of Player 1 and the key "l" bind Right to L. Escape and
# "Close" close the window over the still paused game. Resumed, the hero
# walks right while "l" is held; the settings file keeps the binding, and
# so does the next start of the player.
set -u
orvane=$1 references=$2 work=$3
. "$references/sample_game.sh"

# The window is 320 wide in the 640 x 512 screen, and as high as its rows.
window_part=320x397+160+57

start_game
xdotool mousemove 600 20
expect_screen game_start
hold Escape expect_screen pause_menu

# INPUT spans 160..480 x 212..260 of the window, under RESUME.
click 320 236
expect_window_opens input_config "$window_part"
# The Right row's button.
click 340 156
xdotool mousemove 600 20
hold l expect_screen input_config "$window_part"
# Escape while the Up row waits closes the window, binds nothing and
# leaves the game paused; INPUT opens the window again with no row waiting.
click 340 179
hold Escape expect_screen pause_menu
click 320 236
xdotool mousemove 600 20
expect_screen input_config "$window_part"
# "Close", at the bottom left of the window.
click 189 437
expect_screen pause_menu

# RESUME spans 160..480 x 160..208.
click 320 184
xdotool mousemove 600 20
hold l expect_hero_moved "$references/game_start.png" right moved_by_l
close_game

python3 - "$settings_file" <<'CHECK' || fail "the settings file does not bind Right to L"
import json, sys
settings = json.load(open(sys.argv[1]))
# Pad 0 in button order: a, L (scancode 15), w, s, j, k on the keyboard.
for b, code in enumerate([4, 15, 26, 22, 13, 14]):
    found = [settings["button_0_%d_%s" % (b, f)] for f in ("dev", "index", "value")]
    if found != [2, 0, code]:
        sys.exit("button %d is %s" % (b, found))
CHECK

start_game
xdotool mousemove 600 20
expect_screen game_start
hold l expect_hero_moved "$references/game_start.png" right moved_by_l_again
close_game
echo PASS
