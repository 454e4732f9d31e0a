#!/bin/sh
# scene_window_test.sh ORVANE GAME: plays scene.bas as the program of a copy
# of the sample game's working folder GAME (its palette, tiles and hero
# sprite) in a real window under Xvfb: every shape kind, the textured
# triangle, sprites, images, a map, text under a camera and a clip drawn
# through the drawing plugin must reach the window pixel for pixel as the
# reviewed scene.png shows them (a differing screen is left beside it as
# scene.actual.png); closing the window ends the player with status 0.
set -eu
orvane=$1 game=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game" "$work/game"
cp "$here/scene.bas" "$work/game/disk/content/main.bas"
export LIBGL_ALWAYS_SOFTWARE=1 ORVANE_HEADLESS=1 HOME="$work/home" LC_ALL=C.UTF-8
mkdir -p "$HOME"
dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
xlib=$(ls /usr/lib/*/libX11.so.6 2>/dev/null | head -n 1)
export ORVANE_PRELOAD="$dri $xlib" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export DBUS_SESSION_BUS_ADDRESS=disabled:
export LSAN_OPTIONS="suppressions=$here/../../driver/window/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb-run -a -s "-screen 0 640x512x24" sh "$here/scene_window_steps.sh" "$orvane" "$here" "$work"
