#!/bin/sh
# native_dialogs_steps.sh TOOL WORK: the cases of native_dialogs_test.sh,
# inside the virtual display.
set -u
tool=$1 work=$2
failed=0

expect() {
    if [ "$1" != "$2" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$3" "$2" "$1"
        failed=1
    fi
}

# answer TITLE KEYS... : waits for the dialog window, then types each
# argument: "key:NAME" presses a key, anything else is typed as text.
answer() {
    title=$1
    shift
    window=$(timeout 30 xdotool search --sync --name "^$title\$" | head -n 1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.5
    for step in "$@"; do
        case $step in
        key:*) xdotool key --clearmodifiers "${step#key:}" ;;
        *) xdotool type --delay 20 "$step" ;;
        esac
        sleep 0.3
    done
}

# ask ARGS...: starts the tool's dialog in the background.
ask() {
    "$tool" "$@" > "$work/out" 2> "$work/err" &
    pid=$!
}

# finish: waits for the tool; a failing run shows its standard error.
finish() {
    wait "$pid"
    status=$?
    [ "$status" = 0 ] && return 0
    printf 'FAIL the tool ended with status %s\n' "$status"
    grep -v dconf "$work/err"
    failed=1
}

cases() {
    ask open "txt"
    answer "Open File" "key:ctrl+l" "$work/pick/a.txt" "key:Return"
    finish
    expect "$(cat "$work/out")" "$(printf '%s\nchosen' "$work/pick/a.txt")" "a typed path is opened"

    ask open ""
    answer "Open File" "key:Escape"
    finish
    expect "$(cat "$work/out")" "cancelled" "Escape cancels"

    ask save "txt"
    answer "Save File" "key:ctrl+a" "$work/pick/new.txt" "key:Return"
    finish
    expect "$(cat "$work/out")" "$(printf '%s\nchosen' "$work/pick/new.txt")" "the save dialog answers a new file"

    ask folder "$work/pick"
    answer "Select Folder" "key:Return"
    finish
    expect "$(cat "$work/out")" "$(printf '%s\nchosen' "$work/pick")" "the folder picker starts in the given folder"
}

cases
exit $failed
