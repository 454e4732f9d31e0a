# Shared by the bench/ scripts (sourced, not run).
# bench_root, bench_lmrun: the checkout and its Release host build/bin/lmrun;
# bench_build_release [EXTRA]: builds the Release tree when lmrun (or the
# executable EXTRA) is missing.
# bench_programs, bench_program_names: the folder of the side-by-side
# programs and the names of all of them, the default of every script here.
# bench_resized SOURCE SIZE OUT: writes a copy of a bench/compare program whose
# "size = N" line (Lua: "local size = N") sets SIZE instead, for the tools
# that would take too long at the full size.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_lmrun="$bench_root/build/bin/lmrun"
bench_programs="$bench_root/bench/compare"

bench_build_release() {
    if [[ ! -x "$bench_lmrun" || ( -n "${1:-}" && ! -x "$1" ) ]]; then
        "$bench_root/scripts/deps.sh" </dev/null >&2
        "$bench_root/scripts/build.sh" release </dev/null >&2
    fi
}

bench_program_names() {
    local source
    for source in "$bench_programs"/*.bas; do
        basename "$source" .bas
    done
}

bench_resized() {
    local source=$1 size=$2 out=$3
    if ! grep -Eq '^(local )?size = [0-9]+$' "$source"; then
        echo "bench: $source has no size line" >&2
        return 1
    fi
    sed -E "s/^((local )?size = )[0-9]+\$/\\1$size/" "$source" >"$out"
}
