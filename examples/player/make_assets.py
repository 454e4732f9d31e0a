#!/usr/bin/env python3
"""Writes the sample game's asset files into disk/content/: its palette, the
tile set, the grove map and the hero, bat and sparkle sprites, all drawn
below as text pictures (one character a palette index). Run from this
folder after changing a picture."""
import json
import os

# The game's sixteen colours, red, green, blue, alpha.
PALETTE = [
    (0, 0, 0, 0), (24, 20, 37, 255), (38, 92, 66, 255), (62, 137, 72, 255),
    (99, 199, 77, 255), (116, 63, 57, 255), (184, 111, 80, 255), (90, 105, 136, 255),
    (139, 155, 180, 255), (192, 203, 220, 255), (255, 255, 255, 255), (254, 231, 97, 255),
    (254, 174, 52, 255), (228, 59, 68, 255), (0, 149, 233, 255), (181, 80, 136, 255),
]
DIGITS = "0123456789abcdef"

# Tiles are 8 x 8, eight to a row of the 64 x 240 sheet: 0 grass, 1 flowers,
# 2 stone wall, 3 coin on grass, 4 rock.
TILES = [
    ["33333333", "33343333", "33333343", "34333333", "33333333", "33334333", "33333333", "33433333"],
    ["33333333", "33b33333", "3bcb3343", "33b33333", "33333d33", "3433dfd3", "33333d33", "33333333"],
    ["77787778", "88888888", "78777877", "88888888", "77787778", "88888888", "78777877", "88888888"],
    ["33333333", "333bb333", "33bccb33", "3bccccb3", "3bccccb3", "33bccb33", "333bb333", "33333333"],
    ["33333333", "33877833", "38999783", "37988773", "37788773", "33777733", "33333333", "33333333"],
]

HERO = [
    "00555500", "05555550", "00699600", "00999900", "0eeeeee0", "09eeee90", "00e00e00", "00500500",
]
BAT_UP = [
    "f000000f", "ff0000ff", "fff11fff", "0f1d1df0", "00111100", "00011000", "00000000", "00000000",
]
BAT_DOWN = [
    "00000000", "00000000", "00011000", "0f1d1df0", "ff1111ff", "f001100f", "00000000", "00000000",
]

# The grove, 20 x 16 cells over the 160 x 128 canvas: "#" wall, "o" rock,
# "*" flowers, "$" coin, "." grass.
GROVE = [
    "####################",
    "#..................#",
    "#.$....*......$....#",
    "#.....oo...........#",
    "#...........*...$..#",
    "#..$...............#",
    "#.......o....oo....#",
    "#..*.....$.........#",
    "#..............*...#",
    "#....oo.....$......#",
    "#.$.........o...$..#",
    "#.......*..........#",
    "#...$......$....*..#",
    "#.........oo.......#",
    "#..................#",
    "####################",
]
CELL = {".": 0, "*": 1, "#": 2, "$": 3, "o": 4}


def indexed(rows, depth=4):
    return {"width": len(rows[0]), "height": len(rows), "depth": depth,
            "data": [DIGITS.index(c) for row in rows for c in row]}


def tile_sheet():
    width, height = 64, 240
    data = [0] * (width * height)
    for t, rows in enumerate(TILES):
        ox, oy = (t % 8) * 8, (t // 8) * 8
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                data[(oy + y) * width + ox + x] = DIGITS.index(c)
    return {"width": width, "height": height, "data": {"width": width, "height": height, "depth": 4, "data": data}}


def sprite(*frames, interval=0.25):
    return {"frames": [{"interval": interval, "tag": "", "data": indexed(f)} for f in frames]}


def grove_map():
    cells = [CELL[c] for row in GROVE for c in row]
    return {"layers": [{"type": "render", "overlap_x": 0, "overlap_y": 0,
                        "data": {"width": 20, "height": 16, "depth": 8, "data": cells}}]}


ASSETS = {
    "main.palette": {"colors": [list(c) for c in PALETTE]},
    "main.tiles": tile_sheet(),
    "grove.map": grove_map(),
    "hero.sprite": sprite(HERO),
    "bat.sprite": sprite(BAT_UP, BAT_DOWN),
}


def main():
    content = os.path.join(os.path.dirname(os.path.abspath(__file__)), "disk", "content")
    for name, value in ASSETS.items():
        with open(os.path.join(content, name), "w") as out:
            json.dump(value, out, separators=(",", ":"))
            out.write("\n")


if __name__ == "__main__":
    main()
