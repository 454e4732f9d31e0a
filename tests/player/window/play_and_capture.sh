#!/bin/sh
# play_and_capture.sh ORVANE SHOT SECONDS: inside a (virtual) display,
# starts the player in the current folder, lets it play for SECONDS, saves
# its window to SHOT (PNG) and closes the window as a window manager would.
set -eu
orvane=$1 shot=$2 seconds=$3
closer=$(cd "$(dirname "$0")/../../driver/window" && pwd)/close_window.py
"$orvane" > /dev/null &
pid=$!
window=$(timeout 20 xdotool search --sync --pid "$pid" | head -n 1)
sleep "$seconds"
import -window "$window" "$shot"
python3 "$closer" "$window"
wait "$pid"
