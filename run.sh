#!/usr/bin/env bash
# ./run.sh            builds Release into build/ and plays the sample game:
#                     build/bin/orvane started in examples/player/. With no
#                     display (neither DISPLAY nor WAYLAND_DISPLAY set) the
#                     game plays for a few seconds under xvfb-run and a
#                     screenshot is saved to build/screenshot.png.
# ./run.sh FILE.bas   builds Release and runs FILE.bas through the headless
#                     host build/bin/lmrun, passing its exit status through.
# Build output goes to stderr, so standard output is exactly what the
# program prints.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

"$root/scripts/deps.sh" </dev/null >&2
"$root/scripts/build.sh" release </dev/null >&2

if (( $# > 0 )); then
    exec "$root/build/bin/lmrun" "$@"
fi

cd "$root/examples/player"
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$root/build/bin/orvane"
fi
shot="$root/build/screenshot.png"
# The player's settings go to a scratch home, not the user's documents.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 640x512x24" \
    "$root/tests/player/window/play_and_capture.sh" "$root/build/bin/orvane" "$shot" 4
echo "No display here: played the sample game under Xvfb; screenshot saved to $shot"
