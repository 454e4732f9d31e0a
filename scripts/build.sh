#!/usr/bin/env bash
# scripts/build.sh release|asan|fuzz
# Configures and builds one of the three trees; run.sh, test.sh and
# bench/run.sh all go through here so the three never drift apart.
#   release  build/       optimised from the profile a training run wrote
#                         (build-pgo/); build/bin/lmrun is the host benchmarks time
#   asan     build-asan/  AddressSanitizer + UBSan; the tree ctest runs in
#   fuzz     build-fuzz/  clang + libFuzzer; builds only the fuzz_* targets
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${ORVANE_JOBS:-$(nproc)}

# A compiler cache, where the machine has one, makes rebuilds of the three
# trees (and of several checkouts of the same tree) take only what changed.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# train_profile DIR: builds the host instrumented into build-pgo/ and runs
# the training programs through it, leaving a fresh profile in DIR (counts of
# an earlier build would not match the code).
train_profile() {
    cmake -S "$root" -B "$root/build-pgo" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        -DORVANE_PROFILE=generate -DORVANE_PROFILE_DIR="$1"
    cmake --build "$root/build-pgo" -j"$jobs" --target lmrun
    rm -rf "$1"
    "$root/scripts/train_profile.sh" "$root/build-pgo/bin/lmrun"
}

case "${1:-}" in
    release)
        # ORVANE_PGO=0 skips the training build for a quicker, plainly
        # optimised tree.
        profile=()
        if [[ ${ORVANE_PGO:-1} != 0 ]]; then
            train_profile "$root/build-pgo/profile"
            profile=(-DORVANE_PROFILE=use -DORVANE_PROFILE_DIR="$root/build-pgo/profile")
        else
            profile=(-DORVANE_PROFILE=)
        fi
        # ORVANE_LTO=OFF skips the whole-program step, for a tree only tests use.
        cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "${profile[@]}" \
            -DORVANE_LTO="${ORVANE_LTO:-ON}"
        # ORVANE_TARGETS names the only targets to build (test.sh needs just
        # lmrun from this tree; the sanitizer tree builds everything but the benchmarks).
        targets=()
        for target in ${ORVANE_TARGETS:-}; do targets+=(--target "$target"); done
        cmake --build "$root/build" -j"$jobs" "${targets[@]}"
        ;;
    asan)
        cmake -S "$root" -B "$root/build-asan" "${launcher[@]}" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE=ON
        cmake --build "$root/build-asan" -j"$jobs"
        ;;
    fuzz)
        CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" "${launcher[@]}" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON
        cmake --build "$root/build-fuzz" -j"$jobs" --target fuzzers
        ;;
    *)
        echo "usage: $0 release|asan|fuzz" >&2
        exit 2
        ;;
esac
