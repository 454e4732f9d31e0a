#!/bin/sh
# The cases of orvane_window_test.sh, run inside the virtual display.
set -u
orvane=$1 work=$2
closer=$(cd "$(dirname "$0")/../../driver/window" && pwd)/close_window.py
references=$(cd "$(dirname "$0")" && pwd)
. "$references/../../driver/window/window_env.sh"
case_name=
fail() {
    echo "FAIL ($case_name): $*"
    kill "$pid" 2>/dev/null
    echo "--- standard output"; cat "$dir/out.txt"; echo "--- standard error"; cat "$dir/err.txt"
    exit 1
}

# start NAME [ARGS...]: a fresh fixture folder $work/NAME is made by the
# caller; the player starts in it and posts the program of its "disk"
# folder, when there is one.
start() {
    case_name=$1
    shift
    dir=$work/$case_name
    # A player's folder has its plugin folder, also where the player goes
    # when the boot program is missing: without one the loader says so.
    mkdir -p "$dir/plugins/x64" "$dir/../plugins/x64"
    (cd "$dir" && exec env LD_PRELOAD="$ORVANE_PRELOAD" "$orvane" "$@" > out.txt 2> err.txt) &
    pid=$!
}

window_of_player() { await "the player's window" has_window "$pid"; }

# Waits for the player to end by itself; its status in $status.
wait_for_end() { await_end "$pid" "$1"; }

# Waits for the screen to match a reviewed reference picture beside this
# script; a mismatch leaves the actual picture beside it.
expect_screen() {
    screen_matches "$references/$1.png" "$dir/actual.png" && return 0
    cp "$dir/actual.png" "$references/$1.actual.png"
    fail "the screen differs from $1.png (see $1.actual.png)"
}

close_and_expect_status_0() {
    python3 "$closer" "$window"
    wait_for_end "after the window closed"
    [ "$status" = 0 ] || fail "exit status $status"
}

wait_for_output() { await "a line matching '$1'" printed "$1" "$dir/out.txt"; }

# The lines of standard output that are neither the driver's nor a fiber's.
program_output() { grep -v -e '^With OpenGL: ' -e ' main fiber: ' "$dir/out.txt"; }

expect_output() {
    actual=$(program_output)
    [ "$actual" = "$1" ] || fail "standard output differs: expected
$1"
}

# The boot program runs after the locale line; a disk whose title is not
# UTF-8 is read on the way (for the settings folder) without harm. Its
# program runs until the window is closed.
mkdir -p "$work/boot/disk/content"
printf 'PRINT "booted ", VERSION, " [", CURRENT_FILE, "]";\n' > "$work/boot/bootp.bas"
printf '{"title": "Caf\351 \377"}' > "$work/boot/disk/content/info.json"
printf 'DEF update(delta)\n  RETURN 0\nENDDEF\nupdate_with(driver())\n' > "$work/boot/disk/content/main.bas"
start boot
window_of_player
wait_for_output booted
close_and_expect_status_0
expect_output "Current locale is C.UTF-8.
booted 1.5.4 [bootp.bas]"
[ -s "$dir/err.txt" ] && fail "something on standard error"
echo "PASS boot"

# Without "bootp.bas" here the player moves to the parent folder, which has
# none either: the missing boot is told, the window still opens. "-l nil"
# leaves the process's locale as it started. The disk folder the player
# looks for is made, empty: there is no program, so the player ends, and
# says where it looked.
mkdir -p "$work/noboot/inner"
start noboot/inner -l nil
window_of_player
wait_for_end "with no program on the disk"
[ "$status" = 0 ] || fail "exit status $status"
expect_output "Current locale is C."
[ "$(head -n 1 "$dir/err.txt")" = "Cannot boot with: bootp.bas." ] || fail "the missing boot program is not told"
[ "$(sed -n '2,$p' "$dir/err.txt")" = \
  "No program to run in $(cd "$work/noboot" && pwd -P)/disk: the folder was missing (an empty one is made)." ] ||
    fail "the missing disk is not told"
[ -d "$work/noboot/disk/content" ] || fail "no empty disk folder made"
echo "PASS noboot"

# A "player_program_dir" that cannot be made (an absolute path is joined onto
# the working folder): no program is posted, the window stays open on the
# empty canvas, and the player says where it looked.
mkdir -p "$work/absolute"
: > "$work/absolute/bootp.bas"
printf '{"player_program_dir": "/no/such/folder"}' > "$work/absolute/config.json"
start absolute
window_of_player
kill -0 "$pid" 2>/dev/null || fail "the window closed"
for _ in $(seq 100); do [ -s "$dir/err.txt" ] && break; sleep 0.1; done
[ "$(cat "$dir/err.txt")" = \
  "No program to run in $(cd "$dir" && pwd -P)/no/such/folder: the folder is missing and cannot be made." ] ||
    fail "the folder that cannot be made is not told"
close_and_expect_status_0
echo "PASS absolute"

# From a folder without "bootp.bas", the parent's boots.
mkdir -p "$work/boot/child"
start boot/child
window_of_player
wait_for_output booted
close_and_expect_status_0
echo "PASS parent"

# The posted program runs once; its import is found in its own folder with
# ".bas" appended; a clean end closes the window by itself.
mkdir -p "$work/clean/disk/content"
printf 'PRINT "booted";\n' > "$work/clean/bootp.bas"
printf 'IMPORT "greeting"\nPRINT greet("main"), " [", CURRENT_FILE, "]";\n' > "$work/clean/disk/content/main.bas"
printf 'DEF greet(who)\n    RETURN "hello from " + who\nENDDEF\n' > "$work/clean/disk/content/greeting.bas"
start clean
wait_for_end "after a clean end"
[ "$status" = 0 ] || fail "exit status $status"
expect_output "Current locale is C.UTF-8.
booted
hello from main [bootp.bas]"
echo "PASS clean"

# A program that stops with an error prints the report and keeps the window
# open until the user closes it.
mkdir -p "$work/error/disk/content"
: > "$work/error/bootp.bas"
printf 'PRINT "before";\nPRINT 1 + LIST(1);\nPRINT "after";\n' > "$work/error/disk/content/main.bas"
start error
window_of_player
wait_for_output "Message: "
expect_screen error_popup
kill -0 "$pid" 2>/dev/null || fail "the window closed after the error"
close_and_expect_status_0
grep -q after "$dir/out.txt" && fail "the program went on after its error"
grep -q "^    Code 16, Abort Code 3$" "$dir/out.txt" || fail "no error report"
echo "PASS error"
