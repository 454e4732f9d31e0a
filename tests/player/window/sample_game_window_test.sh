#!/bin/sh
# sample_game_window_test.sh ORVANE GAME STEPS [SCREEN [ARG...]]: runs the
# steps script STEPS (sourcing sample_game.sh) on a copy of the working
# folder GAME in a real window under Xvfb, on a screen of SCREEN pixels
# (640x512 unless given), with a home folder of its own for the player's
# settings. The ARGs follow the steps' own three arguments (the player, the
# folder of STEPS, the work folder).
set -eu
orvane=$1 game=$2 steps=$3 screen=${4:-640x512}
shift $(($# < 4 ? $# : 4))
here=$(cd "$(dirname "$0")" && pwd)
steps_dir=$(cd "$(dirname "$steps")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game" "$work/game"
. "$here/../../driver/window/window_env.sh"
window_env "$work/home" "$here/../../driver/window/lsan.supp"
in_display "$screen" sh "$steps" "$orvane" "$steps_dir" "$work" "$@"
