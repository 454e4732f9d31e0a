#!/bin/sh
# sample_game_window_test.sh ORVANE GAME STEPS: runs the steps script STEPS
# (sourcing sample_game.sh) on a copy of the working folder GAME in a real
# 640 x 512 window under Xvfb, with a home folder of its own for the
# player's settings.
set -eu
orvane=$1 game=$2 steps=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game" "$work/game"
export LIBGL_ALWAYS_SOFTWARE=1 ORVANE_HEADLESS=1 HOME="$work/home" LC_ALL=C.UTF-8
mkdir -p "$HOME"
dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
xlib=$(ls /usr/lib/*/libX11.so.6 2>/dev/null | head -n 1)
export ORVANE_PRELOAD="$dri $xlib" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export DBUS_SESSION_BUS_ADDRESS=disabled:
export LSAN_OPTIONS="suppressions=$here/../../driver/window/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb-run -a -s "-screen 0 640x512x24" sh "$here/$steps" "$orvane" "$here" "$work"
