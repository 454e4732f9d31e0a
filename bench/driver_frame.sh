#!/bin/sh
# bench/driver_frame.sh [BENCH_BINARY]: times the driver's render-side frame
# (10,000 and 65,535 commands executed and presented) and the script side's
# hand-over in a window under Xvfb with Mesa's software GL, on one core:
# ORVANE_BENCH_CORE (default 0), for a machine where other work owns core 0.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/bin/bench_driver_frame}
export LIBGL_ALWAYS_SOFTWARE=1 ORVANE_HEADLESS=1 DBUS_SESSION_BUS_ADDRESS=disabled:
export HOME=$(mktemp -d)
trap 'rm -rf "$HOME"' EXIT
core=${ORVANE_BENCH_CORE:-0}
# One core for the whole process, Mesa's rasterizer threads included.
LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 640x512x24" taskset -c "$core" "$bench"
