#!/usr/bin/env bash
# scripts/build.sh release|asan|fuzz
# Configures and builds one of the three trees; run.sh, test.sh and
# bench/run.sh all go through here so the three never drift apart.
#   release  build/       optimised; build/bin/lmrun is the host benchmarks time
#   asan     build-asan/  AddressSanitizer + UBSan; the tree ctest runs in
#   fuzz     build-fuzz/  clang + libFuzzer; builds only the fuzz_* targets
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${ORVANE_JOBS:-$(nproc)}

case "${1:-}" in
    release)
        cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release
        cmake --build "$root/build" -j"$jobs"
        ;;
    asan)
        cmake -S "$root" -B "$root/build-asan" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=ON
        cmake --build "$root/build-asan" -j"$jobs"
        ;;
    fuzz)
        CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON
        cmake --build "$root/build-fuzz" -j"$jobs" --target fuzzers
        ;;
    *)
        echo "usage: $0 release|asan|fuzz" >&2
        exit 2
        ;;
esac
