#!/bin/sh
# bench/player_first_frame.sh [ORVANE] [RUNS]: times the player from its
# start to the first presented frame of the sample game under Xvfb with
# Mesa's software GL: the clock runs from the launch until a look at the
# screen finds the grove's grass where the canvas is. Each run plays in a
# fresh copy of examples/player with a fresh home; prints every run and the
# median in milliseconds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
orvane=$(realpath "${1:-$root/build/bin/orvane}")
runs=${2:-5}
export LIBGL_ALWAYS_SOFTWARE=1 ORVANE_HEADLESS=1 DBUS_SESSION_BUS_ADDRESS=disabled:
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/steps.sh" <<'STEPS'
#!/bin/sh
# One run inside the display: prints the milliseconds to the first frame.
set -eu
orvane=$1 game=$2 home=$3
cp -r "$game" "$home/game"
cd "$home/game"
start=$(date +%s%N)
HOME=$home "$orvane" > "$home/player.log" 2>&1 &
pid=$!
# A pixel of grass inside the canvas: cell (1, 1) of the grove.
while :; do
    pixel=$(import -window root -crop 1x1+38+38 -depth 8 txt:- 2>/dev/null | tail -n 1 || true)
    case $pixel in *"#3E8948"*|*"#48893E"*) break ;; esac
    kill -0 "$pid" 2>/dev/null || { echo "the player ended early:" >&2; cat "$home/player.log" >&2; exit 1; }
done
end=$(date +%s%N)
kill "$pid"
wait "$pid" 2>/dev/null || true
echo $(( (end - start) / 1000000 ))
STEPS
times=""
for i in $(seq "$runs"); do
    mkdir -p "$work/home$i"
    t=$(xvfb-run -a -s "-screen 0 640x512x24" sh "$work/steps.sh" "$orvane" "$root/examples/player" "$work/home$i")
    echo "run $i: $t ms"
    times="$times $t"
done
echo "$times" | tr ' ' '\n' | grep . | sort -n | awk '{ a[NR] = $1 } END { print "median:", a[int((NR + 1) / 2)], "ms" }'
