#!/bin/sh
# bench/player_at_rest.sh [ORVANE] [SECONDS]: the share of a core the player
# takes showing the sample game under Xvfb with Mesa's software GL, still
# (no input) and moving (D held: the hero walks right and the bats wake),
# measured from the process's own CPU time over SECONDS (default 10) after
# five seconds of start-up.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
orvane=$(realpath "${1:-$root/build/bin/orvane}")
seconds=${2:-10}
export LIBGL_ALWAYS_SOFTWARE=1 ORVANE_HEADLESS=1 DBUS_SESSION_BUS_ADDRESS=disabled:
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/steps.sh" <<'STEPS'
#!/bin/sh
set -eu
orvane=$1 game=$2 home=$3 seconds=$4 key=$5
cp -r "$game" "$home/game"
cd "$home/game"
HOME=$home "$orvane" > "$home/player.log" 2>&1 &
pid=$!
sleep 5
[ "$key" = none ] || xdotool keydown "$key"
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
[ "$key" = none ] || xdotool keyup "$key"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo $(( (after - before) * 100 / $(getconf CLK_TCK) / seconds ))
STEPS
for case in "still none" "moving d"; do
    set -- $case
    mkdir -p "$work/$1"
    share=$(xvfb-run -a -s "-screen 0 640x512x24" sh "$work/steps.sh" "$orvane" "$root/examples/player" "$work/$1" "$seconds" "$2")
    echo "$1: $share % of a core"
done
