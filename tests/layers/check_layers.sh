#!/bin/sh
# check_layers.sh SOURCE SCRATCH: configures SOURCE afresh in SCRATCH with
# CMake writing its link graph, then checks that every link runs down the
# layers of cmake/layers.txt and that no links go round a circle.
set -e
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
# The whole graph in one file, without a file per target.
printf 'set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n' \
    >"$scratch/CMakeGraphVizOptions.cmake"
if ! cmake -S "$source_dir" -B "$scratch" --graphviz="$scratch/links.dot" >"$scratch/configure.log" 2>&1; then
    cat "$scratch/configure.log"
    echo "check_layers: the tree does not configure" >&2
    exit 1
fi
exec python3 "$source_dir/cmake/check_layers.py" "$source_dir/cmake/layers.txt" "$scratch/layer_targets.txt" \
    "$scratch/links.dot"
