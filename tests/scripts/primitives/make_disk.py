#!/usr/bin/env python3
"""Writes the palette and the tile set the drawing scripts of this folder
draw with into the "content" folder of the disk given as the only
argument: sixteen colours, and tiles of 8 x 8 where tile k is filled with
colour k mod 16."""
import json
import os
import sys


def main():
    content = os.path.join(sys.argv[1], "content")
    os.makedirs(content, exist_ok=True)
    palette = {"colors": [[i * 16, 255 - i * 16, i * 8, 255 if i else 0] for i in range(16)]}
    cells = [(y // 8 * 8 + x // 8) % 16 for y in range(240) for x in range(64)]
    tiles = {"width": 64, "height": 240, "data": {"width": 64, "height": 240, "depth": 4, "data": cells}}
    for name, asset in (("main.palette", palette), ("main.tiles", tiles)):
        with open(os.path.join(content, name), "w") as out:
            json.dump(asset, out)


if __name__ == "__main__":
    main()
