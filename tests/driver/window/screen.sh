# Sourced by the window tests' steps. screen_matches REFERENCE SHOT [PART]:
# takes the virtual screen into SHOT until it equals the picture REFERENCE
# pixel for pixel, for up to ten seconds; false when it never does (SHOT
# then holds the last look, for the caller to leave beside the reference).
# PART (WIDTHxHEIGHT+X+Y) takes only that rectangle of the screen.
screen_matches() {
    for _ in $(seq 100); do
        import -window root ${3:+-crop "$3" +repage} "$2" 2>/dev/null &&
            [ "$(compare -metric AE "$2" "$1" null: 2>&1)" = 0 ] && return 0
        sleep 0.1
    done
    return 1
}
