#!/usr/bin/env bash
# bench/callgrind.sh [NAME...]  counts the instructions each bench/compare
# program (default: all) executes under valgrind --tool=callgrind, through
# the Release host build/bin/lmrun (built first when it is missing) and
# through lua5.4. Instruction counts repeat from run to run where wall times
# do not. Valgrind runs programs tens of times slower, so each program runs
# at the smaller size listed below instead of compare.sh's size; the table
# says which.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench_build_release
for tool in valgrind lua5.4; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "callgrind: $tool is not installed (scripts/deps.sh installs it)" >&2
        exit 2
    fi
done

declare -A sizes=(
    [fib]=20 [for_loop]=10000 [sieve]=50000 [strings]=20000
    [list_sum]=50000 [dict]=5000 [method]=100000 [lambda]=100000
)

if (( $# == 0 )); then
    mapfile -t names < <(bench_program_names)
    set -- "${names[@]}"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# instructions COMMAND...: the instruction count callgrind collected, or
# empty when the program failed.
instructions() {
    if ! valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" "$@" \
            </dev/null >"$scratch/out" 2>"$scratch/err" || grep -q '^Error:' "$scratch/out"; then
        return 0
    fi
    sed -n 's/^==[0-9]*== Collected : \([0-9]*\)$/\1/p' "$scratch/err"
}

echo "callgrind: instructions per program at the smaller sizes shown (compare.sh uses the full ones)"
row='%-10s %8s %16s %16s %11s\n'
printf "$row" program size "ORVANE instr" "Lua instr" ORVANE/Lua
status=0
for name in "$@"; do
    size=${sizes[$name]:-}
    if [[ -z "$size" ]]; then
        echo "$name: no size for it in bench/callgrind.sh" >&2
        status=1
        continue
    fi
    bench_resized "$bench_programs/$name.bas" "$size" "$scratch/$name.bas"
    bench_resized "$bench_programs/$name.lua" "$size" "$scratch/$name.lua"
    ours=$(instructions "$bench_lmrun" "$scratch/$name.bas")
    lua=$(instructions lua5.4 "$scratch/$name.lua")
    [[ -n "$ours" && -n "$lua" ]] || status=1
    ratio=$(awk -v a="$ours" -v b="$lua" 'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b; else print "n/a" }')
    printf "$row" "$name" "$size" "${ours:-n/a (fails)}" "${lua:-n/a (fails)}" "$ratio"
done
exit "$status"
