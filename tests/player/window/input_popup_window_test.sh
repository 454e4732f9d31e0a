#!/bin/sh
# input_popup_window_test.sh ORVANE: a disk's program asks for a line with
# INPUT in a real window under Xvfb; the "Input" popup shows over the game
# canvas and its field has the keyboard at once: a line typed with xdotool,
# without a click into the field, and Return give the program that line,
# which it prints before it ends, closing the player.
set -eu
orvane=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/disk/content" "$work/home"
printf "' Nothing to prepare.\n" > "$work/game/bootp.bas"
printf '{"title":"Asking","entries":{"main":"main.bas"}}' > "$work/game/disk/content/info.json"
cat > "$work/game/disk/content/main.bas" <<'BAS'
PRINT "asking";
INPUT "Name? ", who$
PRINT "typed: ", who$;
BAS
. "$here/../../driver/window/window_env.sh"
window_env "$work/home" "$here/../../driver/window/lsan.supp"
in_display 640x512 sh "$here/input_popup_window_steps.sh" "$orvane" "$here" "$work"
