#!/usr/bin/env bash
# Installs every Debian package the project needs. This list is the only
# place they are named; when all of them are present it returns at once
# without touching the network.
set -euo pipefail

packages=(
    # toolchain
    cmake g++ make ninja-build pkg-config python3 ccache
    clang libclang-rt-14-dev
    # libraries the subsystems link
    libsdl2-dev libsdl2-gfx-dev rapidjson-dev libsqlite3-dev zlib1g-dev
    libminizip-dev libcurl4-openssl-dev libgtk-3-dev uuid-dev
    libmd4c-dev libmd4c-html0-dev libstb-dev libimgui-dev libepoxy-dev
    liblodepng-dev libmd-dev libre2-dev
    # the networking kit is ours, over Boost.Asio (header-only)
    libboost-dev
    # unit tests and benchmarks; GLM only as the oracle of the math tests
    libgtest-dev libgmock-dev libbenchmark-dev libglm-dev
    # locale sources, so tests can build a comma-decimal locale with localedef
    locales
    # benchmarks: the interpreters bench/compare.sh times ours against, and
    # the instruction counter of bench/callgrind.sh
    lua5.4 yabasic valgrind
    # tests that look from the outside
    xvfb xauth libgl1-mesa-dri libegl-mesa0 xdotool imagemagick
    sqlite3 zip unzip sox python3-pil iproute2
    # the web tests' WebSocket peer and the HTTP server's load generator
    python3-websockets wrk
    # the speech kit's measurements (Debian's own Python) and a recogniser
    # with its English model that hears what the kit says
    python3-numpy pocketsphinx pocketsphinx-en-us
    # a General MIDI SoundFont the synthesizer is checked against
    timgm6mb-soundfont
    # a TrueType font the text quads are laid out and fuzzed with
    fonts-dejavu-core
)

# One dpkg-query for the whole list keeps the all-present case fast; a
# package dpkg has never heard of is simply absent from its answer.
declare -A installed=()
while read -r name status; do
    [[ "$status" == "install ok installed" ]] && installed["${name%%:*}"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for pkg in "${packages[@]}"; do
    [[ -n "${installed[$pkg]:-}" ]] || missing+=("$pkg")
done

if (( ${#missing[@]} == 0 )); then
    exit 0
fi

echo "deps.sh: installing ${missing[*]}"
sudo=()
if (( EUID != 0 )); then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
