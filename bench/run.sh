#!/usr/bin/env bash
# bench/run.sh [FILE.bas...]  times each benchmark program (default: every
# bench/*.bas) through the Release host build/bin/lmrun, building it first
# when it is missing. Prints one line per program: its name and wall time in
# seconds. With hyperfine installed it also prints hyperfine's statistics.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lmrun="$root/build/bin/lmrun"

if [[ ! -x "$lmrun" ]]; then
    "$root/scripts/deps.sh" </dev/null >&2
    "$root/scripts/build.sh" release </dev/null >&2
fi

if (( $# == 0 )); then
    shopt -s nullglob
    set -- "$root"/bench/*.bas
    shopt -u nullglob
fi
if (( $# == 0 )); then
    echo "bench: no bench/*.bas programs"
    exit 0
fi

have_hyperfine=0
if command -v hyperfine >/dev/null 2>&1; then
    have_hyperfine=1
else
    echo "bench: hyperfine not installed; each time is one run"
fi

failed=0
for program in "$@"; do
    name=$(basename "$program" .bas)
    start=$(date +%s.%N)
    # Output is discarded so the terminal's speed is not part of the time.
    if "$lmrun" "$program" </dev/null >/dev/null; then
        end=$(date +%s.%N)
        awk -v n="$name" -v s="$start" -v e="$end" 'BEGIN { printf "%-24s %8.3f s\n", n, e - s }'
    else
        status=$?
        printf '%-24s FAILED (exit %d)\n' "$name" "$status"
        failed=1
        continue
    fi
    if (( have_hyperfine )); then
        hyperfine --style basic --warmup 1 \
            "$(printf '%q %q' "$lmrun" "$program")"
    fi
done
exit "$failed"
