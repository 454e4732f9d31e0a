#!/usr/bin/env bash
# Runs every build-fuzz/bin/fuzz_* for FUZZ_SECONDS (default 3) each, up to
# FUZZ_JOBS (default: the cores) at once, and fails if any of them finds a crash, leak, timeout or out-of-memory input.
# A target's seed corpus is tests/fuzz/corpus/<name>/ and its dictionary
# tests/fuzz/<name>.dict, both optional. The corpus is copied to a temporary
# folder so the inputs the fuzzer adds never land in the tree; what it finds
# is kept under build-fuzz/artifacts/<name>/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${FUZZ_SECONDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=("$root"/build-fuzz/bin/fuzz_*)
if (( ${#targets[@]} == 0 )); then
    echo "fuzz: no fuzz_* targets built"
    exit 0
fi

# fuzz_one BIN: runs one target; its verdict goes to $work/NAME.verdict,
# "ok RUNS" or "failed", and what a failure shows to $work/NAME.report.
fuzz_one() {
    local bin=$1 name corpus artifacts log
    name=$(basename "$bin")
    corpus="$work/$name"
    artifacts="$root/build-fuzz/artifacts/$name"
    log="$root/build-fuzz/artifacts/$name.log"
    mkdir -p "$corpus" "$artifacts"
    rm -f "$artifacts"/*
    if [[ -d "$root/tests/fuzz/corpus/$name" ]]; then
        cp -R "$root/tests/fuzz/corpus/$name/." "$corpus/"
    fi
    local args=(-max_total_time="$seconds" -timeout=10 -close_fd_mask=1
                -print_final_stats=1 -artifact_prefix="$artifacts/")
    if [[ -f "$root/tests/fuzz/$name.dict" ]]; then
        args+=(-dict="$root/tests/fuzz/$name.dict")
    fi
    # The target's own standard output is closed (close_fd_mask=1) so a
    # program that prints does not flood the log; libFuzzer reports on stderr.
    if "$bin" "${args[@]}" "$corpus" >"$log" 2>&1; then
        echo "ok $(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)" >"$work/$name.verdict"
    else
        { echo "log $log, inputs in $artifacts/:"; ls "$artifacts"; tail -n 60 "$log"; } >"$work/$name.report"
        echo failed >"$work/$name.verdict"
    fi
}

# One target per core at a time: each runs for a fixed time, so the whole
# pass takes the targets' time over the cores rather than their sum.
jobs=${FUZZ_JOBS:-$(nproc)}
names=()
for bin in "${targets[@]}"; do
    [[ -x "$bin" && -f "$bin" ]] || continue
    while (( $(jobs -rp | wc -l) >= jobs )); do wait -n || true; done
    fuzz_one "$bin" &
    names+=("$(basename "$bin")")
done
wait

failed=()
for name in "${names[@]}"; do
    read -r verdict runs <"$work/$name.verdict" || verdict=failed
    if [[ $verdict == ok ]]; then
        echo "fuzz: $name ok (${runs:-?} runs in ${seconds}s)"
    else
        echo "fuzz: $name FAILED; $(cat "$work/$name.report" 2>/dev/null || echo "no verdict")"
        failed+=("$name")
    fi
done

if (( ${#failed[@]} > 0 )); then
    echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}"
    exit 1
fi
