#!/usr/bin/env bash
# bench/allocs.sh [NAME...]  counts the lm_malloc calls per executed
# statement of each bench/compare program (default: all) with the Release
# host build/bin/count_host (built first when it is missing). Each program
# runs at two smaller sizes than compare.sh uses (the counts do not depend on
# the machine, only on the size); the steady-state figure is the difference
# in allocations between the two runs over the difference in statements,
# which leaves out what the program allocates once (setup, the first pass).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
count_host="$bench_root/build/bin/count_host"
bench_build_release "$count_host"

# program: the two sizes
declare -A sizes=(
    [fib]="18 20" [for_loop]="1000 2000" [sieve]="50000 100000" [strings]="5000 10000"
    [list_sum]="50000 100000" [dict]="5000 10000" [method]="50000 100000" [lambda]="50000 100000"
)

if (( $# == 0 )); then
    mapfile -t names < <(bench_program_names)
    set -- "${names[@]}"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# count NAME SIZE: prints "allocations statements" of one run, or fails
# with the program's error in $scratch/why.
count() {
    bench_resized "$bench_programs/$1.bas" "$2" "$scratch/$1.bas"
    "$count_host" "$scratch/$1.bas" 2>"$scratch/err" | awk '{ print $2, $4 }'
    local status=${PIPESTATUS[0]}
    if (( status != 0 )); then
        grep '^count_host:' "$scratch/err" >"$scratch/why" || cp "$scratch/err" "$scratch/why"
        return 1
    fi
}

per() { awk -v a="$1" -v s="$2" 'BEGIN { if (s > 0) printf "%.4f", a / s; else print "n/a" }'; }

row='%-10s %8s %12s %12s %10s %14s\n'
printf "$row" program size allocations statements "per stmt" "steady state"
notes=()
status=0
for name in "$@"; do
    if [[ -z "${sizes[$name]:-}" ]]; then
        notes+=("$name: no sizes for it in bench/allocs.sh")
        status=1
        continue
    fi
    read -r small large <<<"${sizes[$name]}"
    if ! first=$(count "$name" "$small") || ! second=$(count "$name" "$large"); then
        printf "$row" "$name" - "n/a (fails)" - - -
        notes+=("$name: $(cat "$scratch/why")")
        status=1
        continue
    fi
    read -r a1 s1 <<<"$first"
    read -r a2 s2 <<<"$second"
    printf "$row" "$name" "$small" "$a1" "$s1" "$(per "$a1" "$s1")" ""
    printf "$row" "" "$large" "$a2" "$s2" "$(per "$a2" "$s2")" "$(per $(( a2 - a1 )) $(( s2 - s1 )))"
done
for note in "${notes[@]}"; do
    echo "$note"
done
exit "$status"
