#!/usr/bin/env bash
# bench/math.sh  measures the math library's operators through the Release
# host: the heap allocations of a VEC3 * MAT4x4 product (counted by
# build/bin/count_host --host at two sizes of bench/math_vec3_mat4.bas; the
# steady state is the difference over the difference in products, which
# leaves out what the program allocates once), then the wall time of a
# million products beside the same loop over plain numbers
# (bench/math_numbers.bas), the best of RUNS runs (default 3).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
count_host="$bench_root/build/bin/count_host"
bench_build_release "$count_host"
runs=${RUNS:-3}
products="$bench_root/bench/math_vec3_mat4.bas"
numbers="$bench_root/bench/math_numbers.bas"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# counts SIZE: "lm_malloc-calls heap-calls" of one run at SIZE products.
counts() {
    bench_resized "$products" "$1" "$scratch/products.bas"
    "$count_host" --host "$scratch/products.bas" 2>/dev/null | awk '{ print $2, $8 }'
}

read -r lm1 heap1 <<<"$(counts 100000)"
read -r lm2 heap2 <<<"$(counts 200000)"
per() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", (b - a) / 100000 }'; }
echo "VEC3 * MAT4x4, per product in the steady state:"
echo "  lm_malloc calls $(per "$lm1" "$lm2") (runs of 100000 and 200000 products: $lm1, $lm2)"
echo "  heap calls      $(per "$heap1" "$heap2") (runs of 100000 and 200000 products: $heap1, $heap2)"

# best SOURCE: the shortest wall time in seconds of RUNS runs.
best() {
    local best="" start end took
    for ((i = 0; i < runs; ++i)); do
        start=$(date +%s.%N)
        "$bench_lmrun" "$1" </dev/null >/dev/null
        end=$(date +%s.%N)
        took=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
        if [[ -z "$best" ]] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
    done
    echo "$best"
}

t_products=$(best "$products")
t_numbers=$(best "$numbers")
echo "a million products, best of $runs runs:"
echo "  VEC3 * MAT4x4   ${t_products} s"
echo "  number * number ${t_numbers} s"
awk -v p="$t_products" -v n="$t_numbers" 'BEGIN { if (n > 0) printf "  ratio           %.2f\n", p / n }'
