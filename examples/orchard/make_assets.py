#!/usr/bin/env python3
"""Writes the disk's pictures into disk/content/: the palette, the tile set,
the map and two sprites, each drawn below as text, one character a palette
index. Run it from any folder after changing a picture."""
import json
import os

# Red, green, blue, alpha of each palette index; index 0 is see-through.
PALETTE = [(0, 0, 0, 0), (20, 24, 46, 255), (92, 167, 224, 255), (38, 120, 52, 255),
           (96, 196, 80, 255), (130, 82, 44, 255), (224, 52, 52, 255), (255, 236, 120, 255)]

# 8 x 8 tiles: 0 sky, 1 leaves, 2 grass.
TILES = [
    ["22222222"] * 8,
    ["34434443", "44364434", "43666344", "44464443", "34443634", "46344443", "43434344", "33333333"],
    ["44444444", "43444434", "33433343", "33333333", "35333335", "33335333", "53333353", "33353333"],
]
BASKET = ["5000000000000005", "5555555555555555", "5757575757575755", "5575757575757575",
          "0555555555555550", "0055555555555500", "0005555555555000", "0000000000000000"]
APPLE = ["00005000", "00035000", "06665660", "66666666", "66766666", "66666666", "06666660", "00666600"]
# The orchard, 20 x 16 tiles over the 160 x 128 canvas: "~" leaves,
# "." sky, "#" grass.
ORCHARD = ["~" * 20] * 2 + ["." * 20] * 12 + ["#" * 20] * 2


def frame(rows, depth=4):
    """A picture as the asset files hold one: its size and its indexes."""
    return {"width": len(rows[0]), "height": len(rows), "depth": depth,
            "data": [int(c, 16) for row in rows for c in row]}


def tile_sheet():
    """Tile k sits at column k % 8 and row k // 8 of a 64 x 240 sheet."""
    sheet = [["0"] * 64 for _ in range(240)]
    for k, rows in enumerate(TILES):
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                sheet[k // 8 * 8 + y][k % 8 * 8 + x] = c
    return {"width": 64, "height": 240, "data": frame(["".join(row) for row in sheet])}


def sprite(*frames):
    return {"frames": [{"interval": 0.25, "tag": "", "data": frame(f)} for f in frames]}


def tile_map(rows, legend):
    cells = {"width": len(rows[0]), "height": len(rows), "depth": 8,
             "data": [legend[c] for row in rows for c in row]}
    return {"layers": [{"type": "render", "overlap_x": 0, "overlap_y": 0, "data": cells}]}


ASSETS = {
    "main.palette": {"colors": [list(c) for c in PALETTE]},
    "main.tiles": tile_sheet(),
    "orchard.map": tile_map(ORCHARD, {".": 0, "~": 1, "#": 2}),
    "basket.sprite": sprite(BASKET),
    "apple.sprite": sprite(APPLE),
}

content = os.path.join(os.path.dirname(os.path.abspath(__file__)), "disk", "content")
os.makedirs(content, exist_ok=True)
for name, value in ASSETS.items():
    with open(os.path.join(content, name), "w") as out:
        json.dump(value, out, separators=(",", ":"))
        out.write("\n")
