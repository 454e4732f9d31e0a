#!/bin/sh
# gl_unit_test.sh TEST: runs a unit test that needs an OpenGL context in a
# virtual display (Mesa's software GL), in a fresh working folder.
set -eu
test=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
. "$here/window_env.sh"
window_env "$work/home" "$here/lsan.supp"
in_display 640x512 env LD_PRELOAD="$ORVANE_PRELOAD" "$test"
