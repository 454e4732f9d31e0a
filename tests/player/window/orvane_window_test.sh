#!/bin/sh
# orvane_window_test.sh ORVANE: runs the player in a real window under Xvfb
# (Mesa's software GL), each case in a fixture working folder of its own:
# the boot program runs, a missing one is told and the window still opens,
# closing the window ends the process with status 0; the player posts the
# disk's program, a clean end closes the window and an error leaves it open
# until it is closed.
set -eu
orvane=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The player settings (the stored monitor) are looked for under HOME.
export LIBGL_ALWAYS_SOFTWARE=1 ORVANE_HEADLESS=1 HOME="$work" LC_ALL=C.UTF-8
# Mesa's rasterizer and Xlib are preloaded so they stay mapped until the
# leak check: SDL unloads Xlib at its end, and what Xlib still held (for the
# GUI's text input) would be reported as lost.
dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
xlib=$(ls /usr/lib/*/libX11.so.6 2>/dev/null | head -n 1)
export ORVANE_PRELOAD="$dri $xlib" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# No desktop bus: SDL would keep a connection buffer to the end.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export LSAN_OPTIONS="suppressions=$here/../../driver/window/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb-run -a -s "-screen 0 640x512x24" sh "$here/orvane_window_steps.sh" "$orvane" "$work"
