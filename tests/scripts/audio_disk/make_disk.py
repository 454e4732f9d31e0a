#!/usr/bin/env python3
"""Fills the disk given as the only argument for the golden scripts of this
folder: a MIDI tune of one middle C held for exactly one second, and a
SoundFont file (the built-in font's own bytes) in its "content" folder."""
import os
import shutil
import struct
import sys


def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def one_second_tune():
    # 480 ticks a quarter at the default 120 beats a minute: 960 ticks last 1 s.
    events = (variable_length(0) + bytes([0x90, 60, 100]) +
              variable_length(960) + bytes([0x80, 60, 0]) +
              variable_length(0) + bytes([0xFF, 0x2F, 0x00]))
    return (b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) +
            b"MTrk" + struct.pack(">I", len(events)) + events)


def main():
    content = os.path.join(sys.argv[1], "content")
    os.makedirs(content, exist_ok=True)
    with open(os.path.join(content, "tune.mid"), "wb") as out:
        out.write(one_second_tune())
    here = os.path.dirname(os.path.abspath(__file__))
    font = os.path.join(here, "..", "..", "fuzz", "corpus", "fuzz_sound_font", "minimal.sf2")
    shutil.copy(font, os.path.join(content, "font.sf2"))


if __name__ == "__main__":
    main()
