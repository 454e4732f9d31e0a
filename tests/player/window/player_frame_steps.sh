#!/bin/sh
# The sample game in a real window: the window title, the first picture
# pixel for pixel against the reviewed reference (the 160 x 128 canvas
# scaled into 640 x 512), the default bindings moving the hero ("d" to the
# right), and a clean close that leaves the settings file with every key.
# MODE "effects" plays with "effects.json" present (the OpenGL 3.2
# pipeline): both pipelines must give the same picture.
set -u
orvane=$1 references=$2 work=$3 mode=$4
. "$references/sample_game.sh"

[ "$mode" = effects ] && echo '{}' > "$work/game/effects.json"
titled() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }

start_game
await "the window title \"Coin Grove - ORVANE  v1.5.4\" (it is \"$(xdotool getwindowname "$window")\")" \
    titled "Coin Grove - ORVANE  v1.5.4"
expect_screen game_start
hold d expect_hero_moved "$references/game_start.png" right game_moved
close_game
python3 "$references/check_settings.py" "$settings_file" || fail "the settings file lacks keys"
echo "PASS ($mode)"
