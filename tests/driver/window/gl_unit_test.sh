#!/bin/sh
# gl_unit_test.sh TEST [effects]: runs a unit test that needs an OpenGL
# context in a virtual display (Mesa's software GL), in a fresh working
# folder; with "effects" the folder holds "effects.json", so the driver
# takes the OpenGL 3.2 pipeline.
set -eu
test=$1 mode=${2:-fixed}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
[ "$mode" = effects ] && echo '{}' > effects.json
. "$here/window_env.sh"
window_env "$work/home" "$here/lsan.supp"
in_display 640x512 env LD_PRELOAD="$ORVANE_PRELOAD" "$test"
