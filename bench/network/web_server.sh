#!/usr/bin/env bash
# The HTTP server's static files under load, from the Release tree:
#   requests per second of a 1 KB file with wrk -t1 -c32 -d5s, the server
#   polled without pause on core 0 and wrk on core 1, beside Python's
#   http.server on core 0 as the floor; then the same with the server
#   polled at 30 Hz, and a 10 MB file through curl at 30 Hz.
# usage: bench/network/web_server.sh [BUILD_DIR]   (default build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bin/web_server_bench
[[ -x $bench ]] || { echo "build web_server_bench first: ORVANE_PGO=0 ORVANE_TARGETS=web_server_bench scripts/build.sh release"; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing (scripts/deps.sh)"; exit 1; }

site=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$site"' EXIT
head -c 1024 /dev/urandom > "$site/small.bin"
head -c 10485760 /dev/urandom > "$site/big.bin"

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() {
    for _ in $(seq 100); do
        curl -s -o /dev/null "http://127.0.0.1:$1/" && return 0
        sleep 0.05
    done
    echo "nothing listens on $1"; exit 1
}
rps() { taskset -c 1 wrk -t1 -c32 -d5s "$1" | awk '/Requests\/sec/ {print $2}'; }

port=$(free_port)
taskset -c 0 "$bench" "$port" "$site" 8 busy & wait_port "$port"
ours=$(rps "http://127.0.0.1:$port/small.bin"); wait

port=$(free_port)
(cd "$site" && exec taskset -c 0 /usr/bin/python3 -m http.server --bind 127.0.0.1 "$port" >/dev/null 2>&1) &
wait_port "$port"
python=$(rps "http://127.0.0.1:$port/small.bin")
kill %1 2>/dev/null || true; wait 2>/dev/null || true

port=$(free_port)
taskset -c 0 "$bench" "$port" "$site" 12 30hz & wait_port "$port"
slow=$(rps "http://127.0.0.1:$port/small.bin")
big=$(taskset -c 1 curl -s -o /dev/null -w '%{time_total}' "http://127.0.0.1:$port/big.bin"); wait

echo "1 KB file, wrk -t1 -c32 -d5s: ours $ours req/s, python http.server $python req/s ($(awk -v a="$ours" -v b="$python" 'BEGIN {printf "%.1f", a / b}')x)"
echo "polled at 30 Hz: 1 KB file $slow req/s; 10 MB file through curl in ${big} s"
