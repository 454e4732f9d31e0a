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
. "$here/../../driver/window/window_env.sh"
# The player settings (the stored monitor) are looked for under HOME.
window_env "$work" "$here/../../driver/window/lsan.supp"
in_display 640x512 sh "$here/orvane_window_steps.sh" "$orvane" "$work"
