#!/usr/bin/env python3
"""check_test_tone.py CAPTURE: the raw capture (signed 16-bit little-endian
stereo at 44100 Hz) of the player's start holds the test tone: noise for
about half a second, at half the effect volume (the noise oscillator's gain
of 0.8 times 0.5 of the 16-bit scale of 32500 at most), then silence."""
import struct
import sys

RATE = 44100
data = open(sys.argv[1], "rb").read()
left = struct.unpack("<%dh" % (len(data) // 4 * 2), data[: len(data) // 4 * 4])[::2]
sounding = [i for i, v in enumerate(left) if v]
if not sounding:
    sys.exit("the capture is silent")
first, last = sounding[0], sounding[-1]
seconds = (last - first) / RATE
peak = max(abs(left[i]) for i in sounding)
print("tone from %.3f s for %.3f s, peak %d" % (first / RATE, seconds, peak))
if not 0.4 <= seconds <= 0.6:
    sys.exit("the tone lasts %.3f s" % seconds)
if not 11000 <= peak <= 13000:
    sys.exit("the tone's peak is %d, not half the effect volume" % peak)
if len(left) - last < RATE // 2:
    sys.exit("no silence after the tone")
