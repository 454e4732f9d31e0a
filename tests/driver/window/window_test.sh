#!/bin/sh
# window_test.sh STANDIN REFERENCES MODE: runs the stand-in player in a real
# window under Xvfb (Mesa's software GL) and checks, pixel for pixel, the
# splash and then the scene against the reviewed pictures (after its square
# moved between two pictures), that a key pressed reaches the script side,
# that resizing below 640 x 512 is refused and that closing the window ends
# the process with status 0. MODE "effects" runs with "effects.json" present
# (the OpenGL 3.2 pipeline); both pipelines must give the same pictures.
set -eu
standin=$1 references=$2 mode=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
. "$here/window_env.sh"
[ "$mode" = effects ] && echo '{}' > effects.json
# The player settings (the stored monitor) are looked for under HOME.
export LIBGL_ALWAYS_SOFTWARE=1 ORVANE_HEADLESS=1 HOME="$work"
# Mesa's rasterizer is preloaded so it stays mapped until the leak check.
dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
export STANDIN_PRELOAD="$dri" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# No desktop bus: SDL would keep a connection buffer to the end.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
in_display 640x512 sh "$here/window_steps.sh" "$standin" "$references" "$mode" "$work"
