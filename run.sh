#!/usr/bin/env bash
# ./run.sh [FILE.bas]  builds Release into build/ and runs FILE.bas (default
# examples/hello.bas) through the headless host build/bin/lmrun, passing its
# exit status through. Build output goes to stderr, so standard output is
# exactly what the program prints.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

"$root/scripts/deps.sh" </dev/null >&2
"$root/scripts/build.sh" release </dev/null >&2

if (( $# == 0 )); then
    set -- "$root/examples/hello.bas"
fi
exec "$root/build/bin/lmrun" "$@"
