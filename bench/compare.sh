#!/usr/bin/env bash
# bench/compare.sh [NAME...]  times each program of bench/compare/ (default:
# all of them) in ORVANE's dialect through the Release host build/bin/lmrun
# (built first when it is missing), and the same algorithm in Lua 5.4
# (NAME.lua) and yabasic (NAME.yab). Each program prints one result line;
# the three lines must agree once whole numbers are written alike.
#   RUNS=N   runs per interpreter and program (default 5); the table shows
#            the median wall time. RUNS=1 gives a quick look.
# A program that fails in one interpreter shows "n/a (fails)" in its column
# and its error below the table; the other programs still run. The exit
# status is 1 when any run failed or any results disagree, else 0.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
runs=${RUNS:-5}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
    echo "compare: RUNS must be a positive whole number, not '$runs'" >&2
    exit 2
fi

"$bench_root/scripts/deps.sh" </dev/null >&2
bench_build_release
for tool in lua5.4 yabasic; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "compare: $tool is not installed (scripts/deps.sh installs it)" >&2
        exit 2
    fi
done

if (( $# == 0 )); then
    mapfile -t names < <(bench_program_names)
    set -- "${names[@]}"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The result line with every whole number written as an integer, so that
# "832040" and "832040.0" or "8.3204e+05" compare equal. The lines lmrun
# prints about its main fiber are no result.
normalised() {
    awk '/fiber: 0x[0-9a-fA-F]+/ { next }
    {
        for (i = 1; i <= NF; i++)
            if ($i ~ /^[-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?$/ && $i + 0 == int($i + 0))
                $i = sprintf("%.0f", $i + 0)
        print
    }' "$1" | sed -e 's/[[:space:]]*$//' -e '/^$/d'
}

# The error of a failed run on one line: lmrun reports on standard output,
# the others on standard error.
error_line() {
    local text
    text=$(cat "$scratch/err" "$scratch/out" | sed -e 's/^[[:space:]]*//' -e '/^$/d' | tr '\n' ' ')
    echo "${text% }"
}

# time_runs COMMAND... : runs the command $runs times. Sets run_median (the
# median wall time in seconds, or empty after a failure), run_result (the
# normalised output of the first run) and run_error.
time_runs() {
    local times=() start end pass
    run_median="" run_result="" run_error=""
    for (( pass = 0; pass < runs; pass++ )); do
        start=$EPOCHREALTIME
        if ! "$@" </dev/null >"$scratch/out" 2>"$scratch/err"; then
            run_error=$(error_line)
            return
        fi
        end=$EPOCHREALTIME
        if (( pass == 0 )); then
            run_result=$(normalised "$scratch/out")
            if [[ -z "$run_result" || "$run_result" == Error:* ]]; then
                run_error="no result: $(error_line)"
                return
            fi
        fi
        times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }')")
    done
    run_median=$(printf '%s\n' "${times[@]}" | sort -g | awk '
        { t[NR] = $1 }
        END { printf "%.3f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }')
}

ratio() {
    if [[ -z "$1" || -z "$2" ]]; then
        echo "n/a"
    else
        awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'
    fi
}

shown() { if [[ -n "$1" ]]; then echo "$1"; else echo "n/a (fails)"; fi; }

echo "compare: median of $runs run(s) per interpreter, wall seconds"
row='%-10s %12s %12s %12s %11s %15s\n'
printf "$row" program "ORVANE s" "Lua s" "yabasic s" ORVANE/Lua ORVANE/yabasic
notes=()
status=0
for name in "$@"; do
    base="$bench_programs/$name"
    if [[ ! -f "$base.bas" || ! -f "$base.lua" || ! -f "$base.yab" ]]; then
        notes+=("$name: needs $name.bas, $name.lua and $name.yab in bench/compare/")
        status=1
        continue
    fi
    medians=() results=()
    for interp in ORVANE Lua yabasic; do
        case "$interp" in
            ORVANE) time_runs "$bench_lmrun" "$base.bas" ;;
            Lua) time_runs lua5.4 "$base.lua" ;;
            yabasic) time_runs yabasic "$base.yab" ;;
        esac
        medians+=("$run_median")
        results+=("$run_result")
        if [[ -n "$run_error" ]]; then
            notes+=("$name ($interp fails): $run_error")
            status=1
        fi
    done
    printf "$row" "$name" "$(shown "${medians[0]}")" "$(shown "${medians[1]}")" "$(shown "${medians[2]}")" \
        "$(ratio "${medians[0]}" "${medians[1]}")" "$(ratio "${medians[0]}" "${medians[2]}")"
    agreed=""
    for result in "${results[@]}"; do
        [[ -z "$result" ]] && continue
        if [[ -z "$agreed" ]]; then
            agreed=$result
        elif [[ "$result" != "$agreed" ]]; then
            notes+=("$name: results differ: ORVANE '${results[0]}', Lua '${results[1]}', yabasic '${results[2]}'")
            status=1
            break
        fi
    done
done

for note in "${notes[@]}"; do
    echo "$note"
done
exit "$status"
