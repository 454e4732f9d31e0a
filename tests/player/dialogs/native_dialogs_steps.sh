#!/bin/sh
# native_dialogs_steps.sh TOOL WORK: the cases of native_dialogs_test.sh,
# inside the virtual display.
set -u
tool=$1 work=$2
harness=$(cd "$(dirname "$0")/../../driver/window" && pwd)
. "$harness/window_env.sh"
failed=0

# A wait that runs out ends the cases: the dialog still open would take
# every key of the next one.
fail() {
    printf 'FAIL %s\n' "$*"
    kill "$pid" 2>/dev/null
    grep -v dconf "$work/err"
    exit 1
}

expect() {
    if [ "$1" != "$2" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$3" "$2" "$1"
        failed=1
    fi
}

# ask ARGS...: starts the tool's dialog in the background.
ask() {
    "$tool" "$@" > "$work/out" 2> "$work/err" &
    pid=$!
}

# finish: waits for the tool to end once answered; a failing run shows
# its standard error.
finish() {
    await_end "$pid" "once its dialog was answered"
    [ "$status" = 0 ] && return 0
    printf 'FAIL the tool ended with status %s\n' "$status"
    grep -v dconf "$work/err"
    failed=1
}

cases() {
    ask open "txt"
    answer_dialog "Open File" "key:ctrl+l" "$work/pick/a.txt" "key:Return"
    finish
    expect "$(cat "$work/out")" "$(printf '%s\nchosen' "$work/pick/a.txt")" "a typed path is opened"

    ask open ""
    answer_dialog "Open File" "key:Escape"
    finish
    expect "$(cat "$work/out")" "cancelled" "Escape cancels"

    ask save "txt"
    answer_dialog "Save File" "key:ctrl+a" "$work/pick/new.txt" "key:Return"
    finish
    expect "$(cat "$work/out")" "$(printf '%s\nchosen' "$work/pick/new.txt")" "the save dialog answers a new file"

    ask folder "$work/pick"
    answer_dialog "Select Folder" "key:Return"
    finish
    expect "$(cat "$work/out")" "$(printf '%s\nchosen' "$work/pick")" "the folder picker starts in the given folder"
}

cases
exit $failed
