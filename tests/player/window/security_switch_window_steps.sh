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

# Waits up to ten seconds for the program to print the line.
said() {
    for _ in $(seq 100); do
        grep -qx "$1" "$work/out.txt" && return 0
        sleep 0.1
    done
    return 1
}

# api_sys TITLE: the switch as the settings file of the disk titled so
# keeps it.
api_sys() {
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["api_sys_enabled"])' \
        "$work/home/VOREZED/$1/persistence_player.json"
}

run first
said "sys refused" || fail "the first try was not refused"
[ -e "$work/marker" ] && fail "the command ran while the switch was off"
sleep 1

# Pause, and choose OPTIONS, the third entry of the menu (the canvas is
# scaled by 4).
hold Escape 0.5
click 320 288
# Open "Security", tick "Enable system invoking", move the pointer off the
# window so that no tooltip shows, and compare the window.
click 320 288
click 209 311
xdotool mousemove --window "$window" 620 500
expect_screen security_options 260x244+190+135
# "Close", then Escape resumes the game.
click 221 357
[ -e "$work/marker" ] && fail "the command ran while the game was paused"
hold Escape 0.5
said "sys ran" || fail "the command did not run once switched on"
[ -e "$work/marker" ] || fail "the command ran without making the marker"
close_game
[ "$(api_sys "Sys Switch")" = True ] || fail "the settings file does not keep the switch on"

rm -f "$work/marker"
run first
said "sys ran" || fail "a second start did not run the command"
grep -qx "sys refused" "$work/out.txt" && fail "a second start refused the command first"
[ -e "$work/marker" ] || fail "the second start made no marker"
close_game

rm -f "$work/marker"
run other
said "sys refused" || fail "another disk did not refuse the command"
[ -e "$work/marker" ] && fail "the command ran on another disk"
close_game
[ "$(api_sys "Other Disk")" = False ] || fail "another disk's settings turn the switch on"
echo PASS
