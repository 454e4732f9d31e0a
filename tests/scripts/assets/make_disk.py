#!/usr/bin/env python3
"""Writes the asset files the golden scripts of this folder load into the
"content" folder of the disk given as the only argument: a palette and a
tile set the driver takes at start, and sprites, maps and quantized
pictures, well formed and not."""
import json
import os
import struct
import sys


def frame(width, height, depth=4, first=0):
    return {"width": width, "height": height, "depth": depth,
            "data": [(first + i) % 16 for i in range(width * height)]}


def sprite_frame(interval, tag, width=4, height=4):
    return {"interval": interval, "tag": tag, "data": frame(width, height)}


def layer(kind, **overlap):
    entry = {"type": kind, "data": frame(3, 2)}
    entry.update(overlap)
    return entry


ASSETS = {
    "main.palette": {"colors": [[i * 16, 255 - i * 16, i, 255] for i in range(16)]},
    "main.tiles": {"width": 64, "height": 240, "data": frame(64, 240)},
    "hero.sprite": {"frames": [sprite_frame(0.1, "idle"), sprite_frame(0.25, ""), sprite_frame(1e-1, "jump")]},
    "none.sprite": {"frames": []},
    "level.map": {"layers": [layer("render", overlap_x=1, overlap_y=2), layer("logic", overlap_x=0, overlap_y=0)]},
    "cut.map": {"layers": [layer("render", overlap_x=0, overlap_y=0), layer("render", overlap_x=0),
                           layer("render", overlap_x=0, overlap_y=0)]},
    "picture.quantized": {"quantized": frame(5, 3)},
    # Typing: an int where a float belongs, and the other way round.
    "int_interval.sprite": {"frames": [sprite_frame(1, "a")]},
    "float_interval.sprite": {"frames": [sprite_frame(1.0, "a")]},
    "float_overlap.map": {"layers": [layer("render", overlap_x=1.0, overlap_y=0)]},
    "float_width.quantized": {"quantized": {"width": 2.0, "height": 1, "depth": 4, "data": [1, 2]}},
    # What a frame claims must be there before anything is allocated.
    "huge.quantized": {"quantized": {"width": 30000, "height": 30000, "depth": 8, "data": [0]}},
    "short_data.sprite": {"frames": [sprite_frame(0.5, "a"),
                                     {"interval": 0.5, "tag": "", "data": {"width": 2, "height": 2,
                                                                           "depth": 4, "data": [1, 2, 3]}}]},
    "no_tag.sprite": {"frames": [{"interval": 0.5, "data": frame(2, 2)}]},
    "array_root.sprite": [],
    "empty_root.quantized": {},
}

RAW = {
    "broken.sprite": '{"frames": [',
    "upper.SPRITE": json.dumps(ASSETS["hero.sprite"]),
}


def tune():
    """A one-track Standard MIDI File: middle C from 0 to 500 ms at the
    default tempo (480 ticks a beat, 500,000 us a beat)."""
    events = bytes([0x00, 0x90, 60, 100]) + bytes([0x83, 0x60, 0x80, 60, 0]) + bytes([0x00, 0xFF, 0x2F, 0x00])
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    return header + b"MTrk" + struct.pack(">I", len(events)) + events


def main():
    content = os.path.join(sys.argv[1], "content")
    os.makedirs(content, exist_ok=True)
    for name, value in ASSETS.items():
        with open(os.path.join(content, name), "w") as out:
            json.dump(value, out)
    for name, text in RAW.items():
        with open(os.path.join(content, name), "w") as out:
            out.write(text)
    with open(os.path.join(content, "tune.mid"), "wb") as out:
        out.write(tune())


if __name__ == "__main__":
    main()
