# Sourced by the window tests before they start Xvfb, and by their steps
# inside it (those that wait for frames set harness to this folder first):
# the environment a program under test runs in, the virtual display, and
# the bounded waits every step goes through. A loaded two-core machine
# running the sanitizer build can take many seconds to map a window, draw a
# frame or answer a key, so a step never sleeps a fixed time and hopes: it
# waits for what it needs, and gives up with a line naming what it waited
# for long before ctest's timeout.

# window_env HOME SUPPRESSIONS: the environment a program under test runs in
# there: Mesa's software GL, SDL's silent audio driver, a home folder of
# its own (the player keeps its settings under it), no desktop bus, and the
# leak checker's suppressions file.
window_env() {
    export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ORVANE_HEADLESS=1 HOME="$1" LC_ALL=C.UTF-8
    mkdir -p "$HOME"
    # Mesa's rasterizer and Xlib are preloaded so they stay mapped until the
    # leak check: SDL unloads Xlib at its end, and what Xlib still held (for
    # the GUI's text input) would be reported as lost.
    dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
    xlib=$(ls /usr/lib/*/libX11.so.6 2>/dev/null | head -n 1)
    export ORVANE_PRELOAD="$dri $xlib" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    # SDL would keep a connection buffer to the desktop bus to the end.
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    export LSAN_OPTIONS="suppressions=$2${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# in_display SCREEN COMMAND...: runs COMMAND in a virtual display of SCREEN
# (WIDTHxHEIGHT) pixels. Keys do not repeat there: a key held until a slow
# frame has seen it stays one press. The server is not reset when its last
# client leaves: while it resets it refuses a new client, so a program
# started just after another has ended (GTK starting for a dialog, or an
# xdotool call between them) would find no display.
in_display() {
    display_size=$1
    shift
    xvfb-run -a -s "-screen 0 ${display_size}x24 -r -noreset" "$@"
}

# How long one wait lasts before the test gives up on it. Any wait that
# runs out fails its test, so the ctest timeouts leave room for it.
wait_seconds=${ORVANE_WAIT_SECONDS:-60}

# wait_until COMMAND...: true as soon as COMMAND succeeds, tried again every
# tenth of a second; false once wait_seconds have passed without.
wait_until() {
    wait_deadline=$(($(date +%s) + wait_seconds))
    until "$@"; do
        [ "$(date +%s)" -lt "$wait_deadline" ] || return 1
        sleep 0.1
    done
}

# await WHAT COMMAND...: waits until COMMAND succeeds, or fails the test
# (through the fail of the steps that sourced this) with a line naming WHAT
# it waited for.
await() {
    await_what=$1
    shift
    wait_until "$@" || fail "waited $wait_seconds s in vain for $await_what"
}

# has_window PID: true once the process has made a window (mapped or not),
# left in $window; fails the test at once when the process has ended first.
has_window() {
    window=$(xdotool search --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    ended "$1" && fail "the process ended without a window"
    return 1
}

# visible_window PID: true once the process has a window mapped on the
# screen, left in $window; fails the test at once when the process has
# ended first.
visible_window() {
    window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    ended "$1" && fail "the process ended without a window"
    return 1
}

# visible_dialog TITLE: true once a window whose whole name is TITLE is
# mapped on the screen, left in $dialog.
visible_dialog() {
    dialog=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$dialog" ]
}

# focused WINDOW: gives WINDOW the keyboard focus and is true once it holds
# it (a mapped window that has not yet been drawn may refuse it).
focused() {
    xdotool windowfocus "$1" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# shows REFERENCE SHOT [PART]: takes the virtual screen, or only its PART
# (ImageMagick's geometry WIDTHxHEIGHT+X+Y), into SHOT and is true when it
# equals the picture REFERENCE pixel for pixel.
shows() {
    import -window root ${3:+-crop "$3" +repage} "$2" 2>/dev/null &&
        [ "$(compare -metric AE "$2" "$1" null: 2>&1)" = 0 ]
}

# screen_matches REFERENCE SHOT [PART]: waits for the screen (or its PART) to
# equal REFERENCE; false when it never does (SHOT then holds the last look,
# for the caller to leave beside the reference).
screen_matches() { wait_until shows "$@"; }

# differs PICTURE SHOT: takes the virtual screen into SHOT and is true when
# it is not the picture PICTURE.
differs() {
    import -window root "$2" 2>/dev/null &&
        [ "$(compare -metric AE "$2" "$1" null: 2>&1)" != 0 ]
}

# answer_dialog TITLE STEP...: waits for the dialog window named TITLE to
# be mapped and to hold the keyboard focus (keys sent before would go
# elsewhere), then does each STEP in order: "key:NAME" presses a key,
# anything else is typed as text. Each step waits (up to five seconds) for
# the dialog to draw what it did: GTK drops the keys that reach a widget it
# has not yet realized, as the location field that ctrl+l opens. The last
# step is a key that closes the dialog; see closed_by.
answer_dialog() {
    answered_title=$1
    await "a dialog named \"$1\"" visible_dialog "$1"
    await "the keyboard focus on the dialog \"$1\"" focused "$dialog"
    shift
    for step in "$@"; do
        case $step in
        key:*) drawn_after "$dialog" 1 5 xdotool key --clearmodifiers "${step#key:}" ;;
        *) drawn_after "$dialog" 1 5 xdotool type --delay 20 "$step" ;;
        esac
    done
    closing_key=${step#key:} pressed_at=$(date +%s)
    await "the dialog \"$answered_title\" to close after $closing_key" closed_by_key
}

# closed_by_key: true once no dialog named $answered_title is mapped. While
# one is, $closing_key is pressed again every five seconds: on a loaded
# machine GTK may take the key for the location field's list of
# completions, which it fills from a folder read in the background, and
# leave the dialog open with the typed path in place.
closed_by_key() {
    visible_dialog "$answered_title" || return 0
    [ $(($(date +%s) - pressed_at)) -ge 5 ] || return 1
    focused "$dialog" && xdotool key --clearmodifiers "$closing_key"
    pressed_at=$(date +%s)
    return 1
}

# drawn_after WINDOW FRAMES SECONDS COMMAND...: runs COMMAND, then waits up
# to SECONDS for WINDOW to be drawn FRAMES more times.
drawn_after() {
    python3 "$harness/frames_shown.py" "$@"
    [ $? != 2 ] || fail "could not do: $*"
}

# after_frames COMMAND...: runs COMMAND (xdotool pressing or letting go of
# a key or a button), then waits until the player's window has been drawn
# three more times: the player has read the change then (a press and its
# release within one frame would not be a press), and the change lasts no
# longer than that. A player whose picture stands still may draw nothing
# new; it still reads its input, so that wait ends after a second.
after_frames() { drawn_after "$window" 3 1 "$@"; }

# hold KEY STEP...: holds KEY down until the STEP (an expectation that
# fails the test when it runs out) has seen its effect, then lets it go.
hold() {
    held_key=$1
    shift
    xdotool keydown --window "$window" "$held_key"
    "$@"
    after_frames xdotool keyup --window "$window" "$held_key"
}

# hold_mouse X Y STEP...: the left button held at X Y of the window until
# the STEP has seen its effect, then let go.
hold_mouse() {
    xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    shift 2
    "$@"
    after_frames xdotool mouseup 1
}

# click X Y: the left button pressed at X Y of the window and released,
# each seen by frames of the player.
click() {
    after_frames xdotool mousemove --window "$window" "$1" "$2" mousedown 1
    after_frames xdotool mouseup 1
}

# printed PATTERN FILE: true once a line of FILE matches the grep PATTERN.
printed() { grep -q -- "$1" "$2" 2>/dev/null; }

# ended PID: true once the process has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# await_end PID WHAT: waits for the process to end by itself (failing with
# WHAT when it does not) and leaves its exit status in $status.
await_end() {
    await "the end of the process $2" ended "$1"
    wait "$1"
    status=$?
}
