#!/bin/sh
# player_frame_test.sh ORVANE GAME MODE: plays the sample game (the working
# folder GAME, copied) in a real window under Xvfb and checks the window
# title, the first picture pixel for pixel against the reviewed reference
# (the 160 x 128 canvas scaled into 640 x 512), that the default bindings
# move the hero ("d" to the right), and that closing the window ends the
# player with status 0 and leaves the settings file with every key. MODE
# "effects" plays with "effects.json" present (the OpenGL 3.2 pipeline):
# both pipelines must give the same picture.
set -eu
orvane=$1 game=$2 mode=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game" "$work/game"
[ "$mode" = effects ] && echo '{}' > "$work/game/effects.json"
export LIBGL_ALWAYS_SOFTWARE=1 ORVANE_HEADLESS=1 HOME="$work/home" LC_ALL=C.UTF-8
mkdir -p "$HOME"
dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
xlib=$(ls /usr/lib/*/libX11.so.6 2>/dev/null | head -n 1)
export ORVANE_PRELOAD="$dri $xlib" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export DBUS_SESSION_BUS_ADDRESS=disabled:
export LSAN_OPTIONS="suppressions=$here/../../driver/window/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb-run -a -s "-screen 0 640x512x24" sh "$here/player_frame_steps.sh" "$orvane" "$here" "$mode" "$work"
