#!/usr/bin/python3
"""What the frame recorder's composed picture holds, read back by PIL: the
layers drawn in order over grey with alpha 0, the third one blended, every
pixel the driver's ARGB word (so PIL's red is the word's blue). Usage:
check_recorder_capture.py TOOL"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "data"))
from outside_check import check, report  # noqa: E402


def word(r, g, b, a):
    """The pixel PIL reads where the driver's word is a r g b."""
    return (b, g, r, a)


EXACT = {
    (0, 0): word(0, 255, 255, 255),   # layer 1 over layer 0
    (0, 1): word(255, 0, 255, 255),
    (2, 0): word(0, 0, 255, 255),     # layer 0 alone
    (3, 0): word(255, 255, 255, 255),
    (2, 1): word(0x70, 0x80, 0x90, 255),
    (3, 1): word(128, 128, 128, 0),   # no layer covers it: the grey ground
}
# Half-strength black and white over green and over 40 50 60.
BLENDED = {(1, 0): word(0, 127, 0, 255), (1, 1): word(0xA0, 0xA8, 0xB0, 255)}


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "capture.png")
        subprocess.run([sys.argv[1], out], check=True, timeout=60)
        picture = Image.open(out)
        check(picture.size == (4, 2) and picture.mode == "RGBA", "size and mode %s %s" %
              (picture.size, picture.mode), failures)
        rgba = picture.convert("RGBA")
        for place, expected in EXACT.items():
            check(rgba.getpixel(place) == expected, "%s is %s, not %s" % (place, rgba.getpixel(place), expected),
                  failures)
        for place, expected in BLENDED.items():
            actual = rgba.getpixel(place)
            check(all(abs(a - e) <= 2 for a, e in zip(actual, expected)),
                  "%s is %s, not about %s" % (place, actual, expected), failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
