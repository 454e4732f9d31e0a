#!/bin/sh
# The second example disk, Orchard, in a real window: untouched, the basket
# catches the first apple and misses the next three, so the round ends on
# the reviewed game-over picture; J plays again; five seconds after the
# second round ends the program ends by itself, the window closes with
# status 0, and the best score is kept in the disk's persistence file.
set -u
orvane=$1 references=$2 work=$3
. "$references/sample_game.sh"
persist_file="$work/home/VOREZED/Orchard/persistence_basic.json"
rounds_over() { [ "$(grep -c "^Game over" "$work/out.txt")" = "$1" ]; }

start_game
expect_screen orchard_over
hold j expect_screen_leaves orchard_over
await_end "$pid" "five seconds after the second round"
[ "$status" = 0 ] || fail "exit status $status"
rounds_over 2 || fail "standard output does not show two rounds ending"
grep -q '"BEST":1' "$persist_file" 2>/dev/null || fail "no best score of 1 in $persist_file"
echo PASS
