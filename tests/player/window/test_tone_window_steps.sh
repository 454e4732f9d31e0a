#!/bin/sh
# The player's first frame sounds the test tone: SDL's disk audio driver
# captures about half a second of noise at half the effect volume.
set -u
orvane=$1 references=$2 work=$3
. "$references/sample_game.sh"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/capture.raw"
start_game
# The disk driver writes in real time; three seconds of sound data hold the
# tone and the silence after it.
for _ in $(seq 300); do
    [ "$(stat -c %s "$work/capture.raw" 2>/dev/null || echo 0)" -ge 529200 ] && break
    sleep 0.1
done
close_game
python3 "$references/check_test_tone.py" "$work/capture.raw" || fail "the test tone"
echo "PASS"
