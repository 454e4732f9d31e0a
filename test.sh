#!/usr/bin/env bash
# ./test.sh  installs what is missing, builds the Release lmrun (without the profile
# training ./run.sh does) and runs the golden scripts on it (as they are and
# in plain mode), builds AddressSanitizer + UBSan and
# runs every ctest test there, then builds the libFuzzer targets with clang
# and runs each for a few seconds.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/deps.sh </dev/null
# The profile training and the whole-program step only make the host
# faster, which no test needs (the step alone is a fifth of this build).
ORVANE_PGO=0 ORVANE_LTO=OFF ORVANE_TARGETS=lmrun scripts/build.sh release
# Timing shows differently in an optimised build; what scripts print must not.
python3 tests/run_golden.py build/bin/lmrun tests/scripts </dev/null
# Every shortcut the optimised evaluator learns must agree with the general way.
LMRUN_PLAIN=1 python3 tests/run_golden.py build/bin/lmrun tests/scripts </dev/null
scripts/build.sh asan

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# --no-tests=error: a tree whose tests dropped out must not pass.
ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$(nproc)" </dev/null

scripts/build.sh fuzz
scripts/fuzz.sh </dev/null
