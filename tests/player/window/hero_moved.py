#!/usr/bin/env python3
"""hero_moved.py BEFORE AFTER DIRECTION: true (status 0) when the hero's
blue tunic lies further in DIRECTION ("right", "left", "up" or "down") in
the picture AFTER than in BEFORE. The pictures are read through
ImageMagick as plain pixel maps."""
import subprocess
import sys

# The tunic's colour, as the palette gives it and with red and blue
# exchanged, whichever the screen shows; nothing else in the game has it.
TUNIC = {(0, 149, 233), (233, 149, 0)}


def pixels(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields = data.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    body = fields[4]
    return width, height, body


def tunic_centre(path):
    width, height, body = pixels(path)
    xs, ys = [], []
    for i in range(width * height):
        if tuple(body[3 * i:3 * i + 3]) in TUNIC:
            xs.append(i % width)
            ys.append(i // width)
    if not xs:
        sys.exit("no hero in " + path)
    return sum(xs) / len(xs), sum(ys) / len(ys)


def main():
    (bx, by), (ax, ay) = tunic_centre(sys.argv[1]), tunic_centre(sys.argv[2])
    moved = {"right": ax - bx, "left": bx - ax, "down": ay - by, "up": by - ay}[sys.argv[3]]
    print("hero from (%.1f, %.1f) to (%.1f, %.1f)" % (bx, by, ax, ay))
    sys.exit(0 if moved > 4 else 1)


if __name__ == "__main__":
    main()
