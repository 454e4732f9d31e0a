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
[ "$mode" = effects ] && echo '{}' > effects.json
. "$here/window_env.sh"
# The player settings (the stored monitor) are looked for under HOME.
window_env "$work" "$here/lsan.supp"
in_display 640x512 sh "$here/window_steps.sh" "$standin" "$references" "$mode" "$work"
