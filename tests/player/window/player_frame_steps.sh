#!/bin/sh
# The steps of player_frame_test.sh, run inside the virtual display.
set -u
orvane=$1 references=$2 mode=$3 work=$4
closer=$references/../../driver/window/close_window.py
. "$references/../../driver/window/screen.sh"
fail() {
    echo "FAIL ($mode): $*"
    kill "$pid" 2>/dev/null
    echo "--- standard output"; cat "$work/out.txt"; echo "--- standard error"; cat "$work/err.txt"
    exit 1
}

# Waits up to ten seconds for the screen to match a reference picture; a
# mismatch leaves the actual picture beside the reference.
expect_screen() {
    name=$1
    screen_matches "$references/$name.png" "$work/actual.png" && return 0
    cp "$work/actual.png" "$references/$name.$mode.actual.png"
    fail "the screen differs from $name.png (see $name.$mode.actual.png)"
}

cd "$work/game"
LD_PRELOAD="$ORVANE_PRELOAD" "$orvane" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
window=$(timeout 20 xdotool search --sync --pid "$pid" | head -n 1)
[ -n "$window" ] || fail "no window"
title=$(xdotool getwindowname "$window")
[ "$title" = "Coin Grove - ORVANE  v1.5.4" ] || fail "window title: $title"
sleep 1
expect_screen game_start

# The hero walks right while "d" is held.
xdotool keydown --window "$window" d
sleep 0.5
xdotool keyup --window "$window" d
sleep 0.3
import -window root "$work/moved.png"
python3 "$references/hero_moved.py" "$references/game_start.png" "$work/moved.png" right || {
    cp "$work/moved.png" "$references/game_moved.$mode.actual.png"
    fail "the hero did not move right"
}

python3 "$closer" "$window"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after the window closed"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
python3 "$references/check_settings.py" "$work/home/VOREZED/Coin Grove/persistence_player.json" ||
    fail "the settings file lacks keys"
echo "PASS ($mode)"
