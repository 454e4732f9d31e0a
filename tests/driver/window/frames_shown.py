#!/usr/bin/env python3
"""frames_shown.py WINDOW COUNT SECONDS COMMAND...: runs COMMAND (a key or
a button pressed or let go with xdotool), then waits until the X11 window
has been drawn COUNT more times, as the display's DAMAGE extension reports
each drawing (even of a picture equal to the last). Status 0 once it has;
1 when SECONDS pass first; 2 when COMMAND fails. A program that has drawn
frames after the change has read it, however slow the machine; and as the
watch starts before COMMAND, the change lasts no longer than those
frames."""
import ctypes
import ctypes.util
import select
import subprocess
import sys
import time

DAMAGE_REPORT_NON_EMPTY = 3
DAMAGE_NOTIFY = 0
IGNORE_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


def open_display():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    damage = ctypes.CDLL(ctypes.util.find_library("Xdamage"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    # A window that COMMAND closes is no error here: the wait just runs out.
    x11.XSetErrorHandler(IGNORE_ERRORS)
    return x11, damage, display


def main():
    window, count, seconds, command = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4:]
    x11, damage, display = open_display()
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not damage.XDamageQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base)):
        sys.exit("the display has no DAMAGE extension")
    handle = damage.XDamageCreate(display, window, DAMAGE_REPORT_NON_EMPTY)
    # What was drawn before now does not count.
    damage.XDamageSubtract(display, handle, 0, 0)
    x11.XSync(display, 0)
    if subprocess.run(command).returncode != 0:
        print("failed: " + " ".join(command))
        sys.exit(2)
    # What was drawn while COMMAND ran may predate it.
    damage.XDamageSubtract(display, handle, 0, 0)
    x11.XSync(display, 0)
    event = (ctypes.c_long * 24)()
    deadline = time.monotonic() + seconds
    seen = 0
    while seen < count:
        while not x11.XPending(display):
            left = deadline - time.monotonic()
            if left <= 0:
                sys.exit(1)
            select.select([x11.XConnectionNumber(display)], [], [], left)
        x11.XNextEvent(display, event)
        if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == event_base.value + DAMAGE_NOTIFY:
            seen += 1
            # The next drawing is reported again.
            damage.XDamageSubtract(display, handle, 0, 0)


main()
