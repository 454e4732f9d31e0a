#!/bin/sh
# security_switch_window_test.sh ORVANE: a disk's program tries a shell
# command through sys in every frame until it runs. In a real window under
# Xvfb the first try is refused; the user pauses, opens the options from the
# pause menu, ticks "Enable system invoking" (the window is compared pixel
# for pixel with its reviewed picture), closes it and resumes, and the
# command runs. The switch is kept in that disk's settings file: a second
# start runs the command at once, while another disk still refuses it.
set -eu
orvane=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
# make_disk FOLDER TITLE: a working folder whose disk runs the program.
make_disk() {
    mkdir -p "$work/$1/disk/content"
    printf "' Nothing to prepare.\n" > "$work/$1/bootp.bas"
    printf '{"title":"%s","entries":{"main":"main.bas"}}' "$2" > "$work/$1/disk/content/info.json"
    cat > "$work/$1/disk/content/main.bas" <<BAS
' Tries the command in every frame until it runs, and says so once: first
' whether it was refused, then that it ran.
DEF touch_marker()
  sys("touch $work/marker")
  RETURN 1
ENDDEF
DEF refused(message)
ENDDEF
told = 0
DEF update(delta)
  cls
  text 4, 4, "SYS", rgba(255, 255, 255, 255)
  IF told = 2 THEN RETURN 0
  IF TRY(CALL(touch_marker), CALL(refused)) = 1 THEN
    PRINT "sys ran";
    told = 2
  ELSEIF told = 0 THEN
    PRINT "sys refused";
    told = 1
  ENDIF
  RETURN 0
ENDDEF
update_with(driver())
BAS
}
make_disk first "Sys Switch"
make_disk other "Other Disk"
. "$here/../../driver/window/window_env.sh"
window_env "$work/home" "$here/../../driver/window/lsan.supp"
in_display 640x512 sh "$here/security_switch_window_steps.sh" "$orvane" "$here" "$work"
