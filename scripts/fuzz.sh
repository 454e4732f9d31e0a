#!/usr/bin/env bash
# Runs every build-fuzz/bin/fuzz_* for FUZZ_SECONDS (default 5) each and
# fails if any of them finds a crash, leak, timeout or out-of-memory input.
# A target's seed corpus is tests/fuzz/corpus/<name>/ and its dictionary
# tests/fuzz/<name>.dict, both optional. The corpus is copied to a temporary
# folder so the inputs the fuzzer adds never land in the tree; what it finds
# is kept under build-fuzz/artifacts/<name>/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${FUZZ_SECONDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=("$root"/build-fuzz/bin/fuzz_*)
if (( ${#targets[@]} == 0 )); then
    echo "fuzz: no fuzz_* targets built"
    exit 0
fi

failed=()
for bin in "${targets[@]}"; do
    [[ -x "$bin" && -f "$bin" ]] || continue
    name=$(basename "$bin")
    corpus="$work/$name"
    artifacts="$root/build-fuzz/artifacts/$name"
    log="$root/build-fuzz/artifacts/$name.log"
    mkdir -p "$corpus" "$artifacts"
    rm -f "$artifacts"/*
    if [[ -d "$root/tests/fuzz/corpus/$name" ]]; then
        cp -R "$root/tests/fuzz/corpus/$name/." "$corpus/"
    fi
    args=(-max_total_time="$seconds" -timeout=10 -close_fd_mask=1
          -print_final_stats=1 -artifact_prefix="$artifacts/")
    if [[ -f "$root/tests/fuzz/$name.dict" ]]; then
        args+=(-dict="$root/tests/fuzz/$name.dict")
    fi
    # The target's own standard output is closed (close_fd_mask=1) so a
    # program that prints does not flood the log; libFuzzer reports on stderr.
    if "$bin" "${args[@]}" "$corpus" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
        echo "fuzz: $name ok (${runs:-?} runs in ${seconds}s)"
    else
        echo "fuzz: $name FAILED; log $log, inputs in $artifacts/:"
        ls "$artifacts"
        tail -n 60 "$log"
        failed+=("$name")
    fi
done

if (( ${#failed[@]} > 0 )); then
    echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}"
    exit 1
fi
