# Sourced by the steps scripts that sample_game_window_test.sh runs, with
# orvane, references and work set: starting the sample game, keys and
# pictures, and closing it.
. "$references/../../driver/window/screen.sh"
closer=$references/../../driver/window/close_window.py
settings_file="$work/home/VOREZED/Coin Grove/persistence_player.json"

fail() {
    echo "FAIL: $*"
    kill "$pid" 2>/dev/null
    echo "--- standard output"; cat "$work/out.txt"; echo "--- standard error"; cat "$work/err.txt"
    exit 1
}

# start_game [ARG...]: starts the player on the game, with the command-line
# arguments given, and waits for its window.
start_game() {
    cd "$work/game"
    LD_PRELOAD="$ORVANE_PRELOAD" "$orvane" "$@" > "$work/out.txt" 2> "$work/err.txt" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --pid "$pid" | head -n 1)
    [ -n "$window" ] || fail "no window"
}

# expect_screen NAME [PART]: waits up to ten seconds for the screen, or its
# PART (WIDTHxHEIGHT+X+Y), to match the reference picture NAME; a mismatch
# leaves the actual picture beside the reference.
expect_screen() {
    screen_matches "$references/$1.png" "$work/actual.png" "${2:-}" && return 0
    cp "$work/actual.png" "$references/$1.actual.png"
    fail "the screen differs from $1.png (see $1.actual.png)"
}

# hold KEY SECONDS: a key held long enough for a frame to see it even on a
# loaded machine (a press and release within one frame is not seen as a
# press), and shorter than the display's key repeat delay.
hold() {
    xdotool keydown --window "$window" "$1"
    sleep "$2"
    xdotool keyup --window "$window" "$1"
    sleep 0.3
}

# click X Y [SECONDS]: the left button held at X Y of the window for SECONDS
# (0.3 unless given), long enough for a frame of the game or of a window to
# see the press and the release apart, then a frame's time for the release
# to take effect.
click() {
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    sleep "${3:-0.3}"
    xdotool mouseup 1
    sleep 0.5
}

# expect_hero_moved BEFORE DIRECTION NAME: takes the screen into NAME.png
# in the work folder and checks that the hero lies further in DIRECTION
# than in the picture BEFORE.
expect_hero_moved() {
    import -window root "$work/$3.png"
    python3 "$references/hero_moved.py" "$1" "$work/$3.png" "$2" && return 0
    cp "$work/$3.png" "$references/$3.actual.png"
    fail "the hero did not move $2 (see $3.actual.png)"
}

# expect_screen_leaves NAME: waits up to ten seconds for the screen to
# differ from the reference picture NAME.
expect_screen_leaves() {
    for _ in $(seq 100); do
        import -window root "$work/actual.png" 2>/dev/null &&
            [ "$(compare -metric AE "$work/actual.png" "$references/$1.png" null: 2>&1)" != 0 ] && return 0
        sleep 0.1
    done
    fail "the screen still shows $1.png"
}

# expect_playing KEY: the picture changes while KEY is held, as it never
# does while the game is paused.
expect_playing() {
    import -window root "$work/before.png"
    hold "$1" 0.5
    import -window root "$work/after.png"
    [ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)" != 0 ] ||
        fail "nothing moves while $1 is held"
}

# Closes the window as a window manager would and expects status 0.
close_game() {
    python3 "$closer" "$window"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "still running after the window closed"
    wait "$pid"
    status=$?
    [ "$status" = 0 ] || fail "exit status $status"
}
