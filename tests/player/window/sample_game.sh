# Sourced by the steps scripts that sample_game_window_test.sh runs, with
# orvane, references and work set: starting the sample game, keys and
# pictures, and closing it.
harness=$references/../../driver/window
. "$harness/window_env.sh"
closer=$harness/close_window.py
settings_file="$work/home/VOREZED/Coin Grove/persistence_player.json"

fail() {
    echo "FAIL: $*"
    kill "$pid" 2>/dev/null
    echo "--- standard output"; cat "$work/out.txt"; echo "--- standard error"; cat "$work/err.txt"
    exit 1
}

# start_game [ARG...]: starts the player on the game, with the command-line
# arguments given, and waits for its window to be mapped and focused.
start_game() {
    cd "$work/game"
    LD_PRELOAD="$ORVANE_PRELOAD" "$orvane" "$@" > "$work/out.txt" 2> "$work/err.txt" &
    pid=$!
    await "the player's window" visible_window "$pid"
    await "the keyboard focus on the player's window" focused "$window"
}

# expect_screen NAME [PART]: waits for the screen, or its PART
# (WIDTHxHEIGHT+X+Y), to match the reference picture NAME; a mismatch
# leaves the actual picture beside the reference.
expect_screen() {
    screen_matches "$references/$1.png" "$work/actual.png" "${2:-}" && return 0
    cp "$work/actual.png" "$references/$1.actual.png"
    fail "the screen differs from $1.png (see $1.actual.png)"
}

# expect_window_opens NAME PART: waits for the title bar (the top twenty
# rows) of the window that the reference picture NAME shows at PART
# (WIDTHxHEIGHT+X+Y) of the screen, whatever the rows below it show.
expect_window_opens() {
    width=${2%%x*} place=${2#*+}
    convert "$references/$1.png" -crop "${width}x20+0+0" +repage "$work/$1.title.png"
    screen_matches "$work/$1.title.png" "$work/actual.png" "${width}x20+$place" && return 0
    cp "$work/actual.png" "$references/$1.title.actual.png"
    fail "the window of $1.png did not open (see $1.title.actual.png)"
}

# hero_moved BEFORE DIRECTION SHOT: takes the screen into SHOT and is true
# when the hero lies further in DIRECTION than in the picture BEFORE.
hero_moved() {
    import -window root "$3" 2>/dev/null && python3 "$references/hero_moved.py" "$1" "$3" "$2" 2>/dev/null
}

# expect_hero_moved BEFORE DIRECTION NAME: waits for the hero to lie
# further in DIRECTION than in the picture BEFORE, the last look taken into
# NAME.png in the work folder.
expect_hero_moved() {
    wait_until hero_moved "$1" "$2" "$work/$3.png" && return 0
    cp "$work/$3.png" "$references/$3.actual.png"
    fail "the hero did not move $2 (see $3.actual.png)"
}

# expect_screen_leaves NAME: waits for the screen to differ from the
# reference picture NAME.
expect_screen_leaves() {
    await "the screen to leave $1.png" differs "$references/$1.png" "$work/actual.png"
}

# expect_playing KEY: the picture changes while KEY is held, as it never
# does while the game is paused.
expect_playing() {
    import -window root "$work/before.png"
    hold "$1" await "the picture to change while $1 is held" differs "$work/before.png" "$work/after.png"
}

# Closes the window as a window manager would and expects status 0.
close_game() {
    python3 "$closer" "$window"
    await_end "$pid" "after the window closed"
    [ "$status" = 0 ] || fail "exit status $status"
}
