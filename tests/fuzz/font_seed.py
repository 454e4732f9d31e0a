#!/usr/bin/env python3
"""Cuts a TrueType font down to the glyphs of a few characters, with the
tables the text layout reads, so the font fuzzer starts from a small seed.

    font_seed.py SOURCE.ttf OUTPUT.ttf CHARACTERS [4|12]

The character map is written as one subtable of the given format.
"""
import struct
import sys


def tables_of(data):
    count = struct.unpack_from(">H", data, 4)[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        tables[tag.decode("latin-1")] = data[offset:offset + length]
    return tables


def unicode_map(cmap):
    """Code to glyph from the font's format 12 subtable."""
    count = struct.unpack_from(">H", cmap, 2)[0]
    for i in range(count):
        _, _, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
        if struct.unpack_from(">H", cmap, offset)[0] == 12:
            groups = struct.unpack_from(">I", cmap, offset + 12)[0]
            mapping = {}
            for g in range(groups):
                first, last, glyph = struct.unpack_from(">III", cmap, offset + 16 + 12 * g)
                if last - first < 0x10000:
                    for code in range(first, last + 1):
                        mapping[code] = glyph + code - first
            return mapping
    raise SystemExit("no format 12 subtable")


def glyph_bytes(tables, glyph):
    wide = struct.unpack_from(">H", tables["head"], 50)[0]
    loca = tables["loca"]
    if wide:
        start, end = struct.unpack_from(">II", loca, 4 * glyph)
    else:
        start, end = (2 * v for v in struct.unpack_from(">HH", loca, 2 * glyph))
    return bytearray(tables["glyf"][start:end])


def components(glyph):
    """Offsets of the component glyph numbers of a composite glyph."""
    if len(glyph) < 10 or struct.unpack_from(">h", glyph, 0)[0] >= 0:
        return []
    offsets, at = [], 10
    while True:
        flags = struct.unpack_from(">H", glyph, at)[0]
        offsets.append(at + 2)
        at += 4 + (4 if flags & 1 else 2)
        at += 2 if flags & 8 else 4 if flags & 64 else 8 if flags & 128 else 0
        if not flags & 32:
            return offsets


def subset(tables, codes):
    mapping = unicode_map(tables["cmap"])
    kept = [0]
    queue = [mapping[c] for c in codes]
    while queue:
        glyph = queue.pop(0)
        if glyph in kept:
            continue
        kept.append(glyph)
        data = glyph_bytes(tables, glyph)
        queue += [struct.unpack_from(">H", data, at)[0] for at in components(data)]
    number = {old: new for new, old in enumerate(kept)}
    glyf, loca, hmtx = bytearray(), [], bytearray()
    long_metrics = struct.unpack_from(">H", tables["hhea"], 34)[0]
    for old in kept:
        data = glyph_bytes(tables, old)
        for at in components(data):
            struct.pack_into(">H", data, at, number[struct.unpack_from(">H", data, at)[0]])
        loca.append(len(glyf))
        glyf += data + b"\0" * (len(data) % 2)
        metric = min(old, long_metrics - 1)
        advance = struct.unpack_from(">H", tables["hmtx"], 4 * metric)[0]
        bearing = struct.unpack_from(">h", tables["hmtx"], 4 * old if old < long_metrics else
                                     4 * long_metrics + 2 * (old - long_metrics))[0]
        hmtx += struct.pack(">Hh", advance, bearing)
    loca.append(len(glyf))
    return {number[mapping[c]]: c for c in codes}, glyf, loca, hmtx, len(kept)


def format4(glyph_of_code):
    segments = sorted((code, glyph) for glyph, code in glyph_of_code.items()) + [(0xFFFF, 0)]
    count = len(segments)
    ends = b"".join(struct.pack(">H", c) for c, _ in segments)
    deltas = b"".join(struct.pack(">H", (g - c) & 0xFFFF) if c != 0xFFFF else struct.pack(">H", 1)
                      for c, g in segments)
    power = 1 << (count.bit_length() - 1)
    body = (ends + b"\0\0" + ends + deltas + b"\0\0" * count)
    header = struct.pack(">HHHHHHH", 4, 14 + len(body), 0, 2 * count, 2 * power,
                         power.bit_length() - 1, 2 * count - 2 * power)
    return header + body


def format12(glyph_of_code):
    groups = sorted((code, glyph) for glyph, code in glyph_of_code.items())
    body = b"".join(struct.pack(">III", c, c, g) for c, g in groups)
    return struct.pack(">HHIII", 12, 0, 16 + len(body), 0, len(groups)) + body


def build(tables, codes, format_):
    glyph_of_code, glyf, loca, hmtx, count = subset(tables, codes)
    sub = format4(glyph_of_code) if format_ == 4 else format12(glyph_of_code)
    encoding = 1 if format_ == 4 else 10
    head = bytearray(tables["head"])
    struct.pack_into(">H", head, 50, 1)
    hhea = bytearray(tables["hhea"])
    struct.pack_into(">H", hhea, 34, count)
    maxp = bytearray(tables["maxp"][:6])
    struct.pack_into(">IH", maxp, 0, 0x00005000, count)
    out = {
        "cmap": struct.pack(">HHHHI", 0, 1, 3, encoding, 12) + sub,
        "glyf": bytes(glyf),
        "head": bytes(head),
        "hhea": bytes(hhea),
        "hmtx": bytes(hmtx),
        "loca": b"".join(struct.pack(">I", v) for v in loca),
        "maxp": bytes(maxp),
    }
    directory = struct.pack(">IHHHH", 0x00010000, len(out), 0, 0, 0)
    offset, blobs = 12 + 16 * len(out), b""
    for tag in sorted(out):
        directory += struct.pack(">4sIII", tag.encode(), 0, offset + len(blobs), len(out[tag]))
        blobs += out[tag] + b"\0" * (-len(out[tag]) % 4)
    return directory + blobs


def main():
    source, output, characters = sys.argv[1:4]
    format_ = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    with open(source, "rb") as f:
        tables = tables_of(f.read())
    with open(output, "wb") as f:
        f.write(build(tables, [ord(c) for c in characters], format_))


if __name__ == "__main__":
    main()
