#!/usr/bin/python3
"""Pictures written by scripts open in PIL with the right size, mode and
pixels; pictures PIL writes load in scripts, and refuse to when cut short. Runs lmrun in a fresh folder.
Usage: check_image_files.py LMRUN"""
import os
import sys
import tempfile

from outside_check import check, report, run_script
from PIL import Image

SCRIPT = r'''
i = image()
RESIZE(i, 5, 3)
FOR y = 0 TO 2
    FOR x = 0 TO 4
        SET(i, x, y, rgba(x * 60, y * 100, 255 - x * 50, 255 - y * 40))
    NEXT
NEXT
PRINT SAVE(i, "out.png"), SAVE(i, "out.bmp", "bmp"), SAVE(i, "out.tga", "tga"), SAVE(i, "out.jpg", "jpg");
PRINT SAVE(i, "named.bmp");
PRINT SAVE(i, "no_folder/out.png"), SAVE(i, "bad.png", "gif");
p = image()
PRINT LOAD(p, "from_pil.png"), " ", LEN(p, 0), " ", LEN(p, 1);
UNPACK(GET(p, 6, 1), r, g, b, a)
PRINT r, " ", g, " ", b, " ", a;
'''

EXPECTED_LINES = ["1111", "1", "00", "1 7 2", "12 34 56 78"]


def expected_pixel(x, y, alpha=True):
    return (x * 60, y * 100, 255 - x * 50) + ((255 - y * 40,) if alpha else ())


def check_cut_pictures(lmrun, work, failures):
    """Pictures PIL writes load whole; cut to half their length, those stored
    plainly are refused, while a run-length one still loads (compressed
    pictures are bounded by the pixel cap alone)."""
    im = Image.new("RGB", (16, 16))
    for y in range(16):
        for x in range(16):
            im.putpixel((x, y), (x * 16, y * 16, 128))
    grey = im.convert("L")
    pictures = [("rgb.bmp", im, "BMP", {}, True), ("palette.bmp", im.convert("P"), "BMP", {}, True),
                ("raw.tga", im, "TGA", {"compression": None}, True),
                ("runs.tga", im, "TGA", {"compression": "tga_rle"}, False),
                ("rgb.ppm", im, "PPM", {}, True), ("grey.pgm", grey, "PPM", {}, True),
                ("deep.pgm", grey.convert("I").point(lambda v: v * 256), "PPM", {}, True)]
    # 16-bit samples are refused whole: stb's decoder reads past its buffer.
    refused_whole = {"deep.pgm"}
    lines = []
    expected = []
    for name, picture, fmt, options, plain in pictures:
        picture.save(os.path.join(work, name), format=fmt, **options)
        with open(os.path.join(work, name), "rb") as f:
            data = f.read()
        with open(os.path.join(work, "cut_" + name), "wb") as f:
            f.write(data[:len(data) // 2])
        lines.append('PRINT "%s ", LOAD(image(), "%s"), " ", LOAD(image(), "cut_%s");' % (name, name, name))
        expected.append("%s %d %d" % (name, 0 if name in refused_whole else 1, 0 if plain else 1))
    got, stderr = run_script(lmrun, work, "cut.bas", "\n".join(lines) + "\n")
    check(got == expected, "cut pictures: printed %r, not %r (stderr %r)" % (got, expected, stderr), failures)



def main():
    lmrun = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        source = Image.new("RGBA", (7, 2), (0, 0, 0, 255))
        source.putpixel((6, 1), (12, 34, 56, 78))
        source.save(os.path.join(work, "from_pil.png"))
        lines, stderr = run_script(lmrun, work, "write.bas", SCRIPT)
        check(lines == EXPECTED_LINES, "script printed %r, stderr %r" % (lines, stderr), failures)

        for name, fmt, mode, exact in [("out.png", "PNG", "RGBA", True), ("out.bmp", "BMP", "RGBA", True),
                                       ("out.tga", "TGA", "RGBA", True), ("out.jpg", "JPEG", "RGB", False),
                                       ("named.bmp", "PNG", "RGBA", True)]:
            path = os.path.join(work, name)
            if not os.path.exists(path):
                failures.append("%s was not written" % name)
                continue
            with Image.open(path) as im:
                check(im.format == fmt, "%s: format %s, not %s" % (name, im.format, fmt), failures)
                check(im.size == (5, 3), "%s: size %s" % (name, im.size), failures)
                check(im.mode == mode, "%s: mode %s, not %s" % (name, im.mode, mode), failures)
                for y in range(3):
                    for x in range(5):
                        got = im.getpixel((x, y))
                        want = expected_pixel(x, y, mode == "RGBA")
                        close = all(abs(a - b) <= (0 if exact else 24) for a, b in zip(got, want))
                        check(close, "%s: pixel %d,%d is %s, not %s" % (name, x, y, got, want), failures)
        leftovers = [n for n in os.listdir(work) if ".tmp" in n or n == "bad.png"]
        check(not leftovers, "left behind: %s" % leftovers, failures)
        check_cut_pictures(lmrun, work, failures)

    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
