#!/bin/sh
# script_dialogs_window_test.sh ORVANE: a disk's program asks the player
# for a message box and a file dialog in a real window under Xvfb: the
# message popup shows over the empty game canvas (pixel for pixel against
# the reviewed reference), Return closes it, the GTK open dialog that follows
# (once the steps have made the file "message.seen") takes a path typed
# with xdotool and hands it back to the program, which prints it and ends,
# closing the player.
set -eu
orvane=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/disk/content" "$work/home"
printf "' Nothing to prepare.\n" > "$work/game/bootp.bas"
printf '{"title":"Dialogs","entries":{"main":"main.bas"}}' > "$work/game/disk/content/info.json"
printf 'picked' > "$work/picked.txt"
cat > "$work/game/disk/content/main.bas" <<BAS
msgbox("hi")
' The message does not wait for its answer; the file dialog, which would
' cover it, waits for the steps to have seen it.
WHILE EXISTS(file_info("$work/message.seen")) = 0
WEND
PRINT "chosen: ", open_file_dialog("txt");
BAS
. "$here/../../driver/window/window_env.sh"
window_env "$work/home" "$here/script_dialogs.lsan.supp"
# The file dialog waits for a user here, so the run is not unattended.
unset ORVANE_HEADLESS
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
in_display 640x512 sh "$here/script_dialogs_window_steps.sh" "$orvane" "$here" "$work"
