#!/bin/sh
# document_window_test.sh TOOL REFERENCE: draws the fixture document in a
# real window of a virtual display (Mesa's software GL) and compares the
# frame with REFERENCE pixel for pixel (one level of rounding allowed, see
# same_picture.py, run by Debian's Python, which has PIL); a failing run
# leaves its picture beside the reference as *.actual.png.
set -eu
tool=$1 reference=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/../docs" "$work/docs"
cd "$work"
. "$here/../../driver/window/window_env.sh"
window_env "$work/home" "$here/../../driver/window/lsan.supp"
in_display 640x512 env LD_PRELOAD="$ORVANE_PRELOAD" "$tool" "$work/shot.png"
if ! /usr/bin/python3 "$here/same_picture.py" "$work/shot.png" "$reference"; then
    cp "$work/shot.png" "${reference%.png}.actual.png"
    echo "the document window differs from $reference" >&2
    exit 1
fi
