"""The asset files the editing side writes, read from the outside: each is
compact JSON with its members in the writer's order, its pictures are frame
objects of width x height indices, and every sprite interval is exactly a
single-precision value."""
import json
import os
import struct
import subprocess
import sys
import tempfile

FRAME_KEYS = ["width", "height", "depth", "data"]


def ordered(text):
    return json.loads(text, object_pairs_hook=lambda pairs: pairs)


def keys(pairs):
    return [k for k, _ in pairs]


def check_frame(pairs, where):
    assert keys(pairs) == FRAME_KEYS, (where, keys(pairs))
    frame = dict(pairs)
    assert len(frame["data"]) == frame["width"] * frame["height"], where
    assert all(0 <= i < 2 ** frame["depth"] for i in frame["data"]), where
    return frame


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([tool, folder], check=True)
        texts = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                texts[name] = f.read().decode("utf-8")
        assert sorted(texts) == ["level.map", "main.palette", "main.tiles", "pic.quantized", "walk.sprite"], texts

        for name, text in texts.items():
            # No tag holds a blank, so any blank would be layout.
            assert not any(c in text for c in " \t\r\n"), name
            json.loads(text)

        palette = ordered(texts["main.palette"])
        assert keys(palette) == ["colors"]
        colors = palette[0][1]
        assert len(colors) == 32 and colors[1] == [29, 43, 83, 255] and colors[16:] == [[0, 0, 0, 0]] * 16

        sprite = ordered(texts["walk.sprite"])
        assert keys(sprite) == ["frames"]
        frames = sprite[0][1]
        assert len(frames) == 7
        for entry in frames:
            assert keys(entry) == ["interval", "tag", "data"], keys(entry)
            interval = dict(entry)["interval"]
            assert isinstance(interval, float), interval
            assert struct.unpack("f", struct.pack("f", interval))[0] == interval, interval
            check_frame(dict(entry)["data"], "sprite")
        assert [dict(e)["tag"] for e in frames[:2]] == ["walk", ""]

        layers = ordered(texts["level.map"])
        assert keys(layers) == ["layers"]
        assert [dict(e)["type"] for e in layers[0][1]] == ["indexed", "render", "render"]
        for entry in layers[0][1]:
            assert keys(entry) == ["type", "overlap_x", "overlap_y", "data"], keys(entry)
        assert [dict(dict(e)["data"])["depth"] for e in layers[0][1]] == [4, 8, 8]

        tiles = ordered(texts["main.tiles"])
        assert keys(tiles) == ["width", "height", "data"]
        frame = check_frame(tiles[2][1], "tiles")
        assert (tiles[0][1], tiles[1][1], frame["width"], frame["height"]) == (64, 240, 64, 240)

        quantized = ordered(texts["pic.quantized"])
        assert keys(quantized) == ["quantized"]
        frame = check_frame(quantized[0][1], "quantized")
        assert (frame["width"], frame["height"]) == (5, 4)
    print("asset files checked")


if __name__ == "__main__":
    main()
