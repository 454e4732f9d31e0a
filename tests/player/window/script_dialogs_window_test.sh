#!/bin/sh
# script_dialogs_window_test.sh ORVANE: a disk's program asks the player
# for a message box and a file dialog in a real window under Xvfb: the
# message popup shows over the empty game canvas (pixel for pixel against
# the reviewed reference), Return closes it, the GTK open dialog that follows takes a
# path typed with xdotool and hands it back to the program, which prints it
# and ends, closing the player.
set -eu
orvane=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/disk/content" "$work/home"
printf "' Nothing to prepare.\n" > "$work/game/bootp.bas"
printf '{"title":"Dialogs","entries":{"main":"main.bas"}}' > "$work/game/disk/content/info.json"
printf 'picked' > "$work/picked.txt"
cat > "$work/game/disk/content/main.bas" <<'BAS'
msgbox("hi")
t = ticks()
WHILE ticks() - t < 12000
WEND
PRINT "chosen: ", open_file_dialog("txt");
BAS
export LIBGL_ALWAYS_SOFTWARE=1 HOME="$work/home" LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
# The file dialog waits for a user here, so the run is not unattended.
unset ORVANE_HEADLESS
dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
xlib=$(ls /usr/lib/*/libX11.so.6 2>/dev/null | head -n 1)
export ORVANE_PRELOAD="$dri $xlib" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export DBUS_SESSION_BUS_ADDRESS=disabled:
export LSAN_OPTIONS="suppressions=$here/script_dialogs.lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
xvfb-run -a -s "-screen 0 640x512x24" sh "$here/script_dialogs_window_steps.sh" "$orvane" "$here" "$work"
