#!/bin/sh
# code_edit_window_test.sh TOOL HARNESS: the code-edit control in a real
# window under Xvfb, driven by xdotool: a double click selects the word with
# the cursor at its end, a Ctrl+press and drag selects by whole words, and
# the vertical scroll bar's thumb shows in the active colour while dragged
# and in its own colour after. HARNESS is the folder of the window tests'
# shared steps (window_env.sh, frames_shown.py, close_window.py).
set -eu
tool=$1 harness=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$harness/window_env.sh"
window_env "$work/home" "$harness/lsan.supp"
in_display 400x200 sh "$here/code_edit_window_steps.sh" "$tool" "$harness" "$work"
