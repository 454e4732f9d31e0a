#!/bin/sh
# The steps of security_switch_window_test.sh, inside the virtual display.
set -u
orvane=$1 references=$2 work=$3
. "$references/sample_game.sh"

# run FOLDER: starts the player on that working folder (start_game plays
# whatever "game" names).
run() {
    rm -f "$work/game"
    ln -s "$work/$1" "$work/game"
    start_game
}

# said LINE: true once the program has printed the whole LINE.
said() { grep -qx "$1" "$work/out.txt"; }

# program_drawn: true once the program's white "SYS" shows at the top
# left of the canvas (scaled by 4); until the player has shown its frames,
# Escape is not yet a pause.
program_drawn() {
    import -window root "$work/actual.png" 2>/dev/null &&
        [ "$(convert "$work/actual.png" -crop 64x32+16+16 +repage -format '%[fx:maxima]' info: 2>/dev/null)" = 1 ]
}

# api_sys TITLE: the switch as the settings file of the disk titled so
# keeps it.
api_sys() {
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["api_sys_enabled"])' \
        "$work/home/VOREZED/$1/persistence_player.json"
}

run first
await "the first try's refusal" said "sys refused"
[ -e "$work/marker" ] && fail "the command ran while the switch was off"

# Pause (the menu's veil hides the program's picture), and choose OPTIONS,
# the third entry of the menu (the canvas is scaled by 4).
await "the program's picture" program_drawn
hold Escape expect_screen pause_menu
click 320 288
# The options window opens with its sections closed, centred on the screen
# (the pointer left over "Security").
expect_screen options_window 260x192+190+160
# Open "Security", tick "Enable system invoking", move the pointer off the
# window so that no tooltip shows, and compare the window.
click 320 288
click 209 311
xdotool mousemove --window "$window" 620 500
expect_screen security_options 260x244+190+135
# "Close", then Escape resumes the game. The press is held only once the
# pause menu shows again without the window: a press that reaches the frame
# after one with the window open is taken for closing it, not for resuming.
click 221 357
expect_screen pause_menu
[ -e "$work/marker" ] && fail "the command ran while the game was paused"
hold Escape await "the command to run once switched on" said "sys ran"
[ -e "$work/marker" ] || fail "the command ran without making the marker"
close_game
[ "$(api_sys "Sys Switch")" = True ] || fail "the settings file does not keep the switch on"

rm -f "$work/marker"
run first
await "the command to run on a second start" said "sys ran"
grep -qx "sys refused" "$work/out.txt" && fail "a second start refused the command first"
[ -e "$work/marker" ] || fail "the second start made no marker"
close_game

rm -f "$work/marker"
run other
await "another disk's refusal" said "sys refused"
[ -e "$work/marker" ] && fail "the command ran on another disk"
close_game
[ "$(api_sys "Other Disk")" = False ] || fail "another disk's settings turn the switch on"
echo PASS
