#!/usr/bin/env bash
# scripts/train_profile.sh LMRUN  runs the training programs through an
# instrumented host so that it writes the profile the Release build is
# optimised from: every bench/compare program at a tenth of its size (the
# loops, calls and collections games spend their frames in) and every golden
# script (the rest of the language and its libraries, so that no path is
# laid out as if it never ran). Training measures; it tests nothing, so what
# the programs print is thrown away.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lmrun=${1:?usage: $0 LMRUN}
source "$root/bench/common.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for source in "$bench_programs"/*.bas; do
    size=$(sed -nE 's/^size = ([0-9]+)$/\1/p' "$source")
    name=$(basename "$source" .bas)
    # fib's size is the depth of its recursion, which a tenth would make trivial.
    if [[ $name == fib ]]; then size=$((size - 6)); else size=$((size / 10)); fi
    bench_resized "$source" "$size" "$scratch/$name.bas" && "$lmrun" "$scratch/$name.bas" >/dev/null 2>&1
done
python3 "$root/tests/run_golden.py" "$lmrun" "$root/tests/scripts" >/dev/null 2>&1
exit 0
