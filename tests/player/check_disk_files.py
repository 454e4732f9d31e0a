#!/usr/bin/python3
"""What a disk writes, read by outside tools: a fresh disk's "info.json" is
exactly the compact JSON of its defaults and parses in Python's json with
its keys in order; a disk's package lists its entries in the packing order
under `unzip -Z1`, passes `unzip -t`, and holds deflated, UTF-8-named copies
of the files in Python's zipfile. Usage: check_disk_files.py TOOL"""
import json
import os
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "data"))
from outside_check import check, report  # noqa: E402

FRESH = (b'{"lang":1,"usage":0,"ugcid":0,"uid":"00000000-0000-0000-0000-000000000000","sticker":"",'
         b'"title":"...","description":"","author":"","version":"","genre":"","email":"","url":"",'
         b'"creation":0,"controls":[],"entries":{"main":"main.bas","editor":""}}')
KEYS = ["lang", "usage", "ugcid", "uid", "sticker", "title", "description", "author", "version", "genre",
        "email", "url", "creation", "controls", "entries"]

CONTENT = {
    "info.json": '{"sticker":"art/s.png","title":"Caf\\u00e9","controls":[{"control":"up","action":"jump"}]}',
    "art/s.png": "picture",
    "sticker.png": "not the sticker",
    "main.bas": "PRINT 1",
    "a.bas": "PRINT 2",
    "main.palette": '{"colors":[]}',
    "x.map": '{"layers":[]}',
    "hero.sprite": '{"frames":[]}',
    "sub/deep.bas": "PRINT 3",
    "music.sf2": "sound font",
    "tune.mid": "midi",
    "save.data": "data",
    "notes.txt": "not carried",
}
ORDER = ["info.json", "art/s.png", "a.bas", "hero.sprite", "main.bas", "main.palette", "x.map", "music.sf2",
         "tune.mid", "save.data"]


def run(tool, *args):
    return subprocess.run([tool, *args], capture_output=True, timeout=60)


def check_fresh(tool, work, failures):
    disk = os.path.join(work, "fresh")
    check(run(tool, "save", disk).returncode == 0, "a fresh disk saves", failures)
    with open(os.path.join(disk, "content", "info.json"), "rb") as f:
        text = f.read()
    check(text == FRESH, "fresh info.json is %r" % text, failures)
    parsed = json.loads(text.decode("utf-8"), object_pairs_hook=lambda pairs: pairs)
    check([key for key, _ in parsed] == KEYS, "keys in order: %r" % [key for key, _ in parsed], failures)


def check_package(tool, work, failures):
    disk = os.path.join(work, "packed")
    for name, text in CONTENT.items():
        path = os.path.join(disk, "content", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    package = os.path.join(work, "disk.q7")
    check(run(tool, "pack", disk, package).returncode == 0, "the disk packs", failures)
    listed = subprocess.run(["unzip", "-Z1", package], capture_output=True, text=True).stdout.splitlines()
    check(listed == ORDER, "unzip -Z1 lists %r" % listed, failures)
    tested = subprocess.run(["unzip", "-t", package], capture_output=True, text=True)
    check(tested.returncode == 0, "unzip -t: %s" % tested.stdout, failures)
    with zipfile.ZipFile(package) as archive:
        check(archive.comment == b"", "no archive comment", failures)
        for info in archive.infolist():
            check(info.compress_type == zipfile.ZIP_DEFLATED, "%s is deflated" % info.filename, failures)
            check(info.flag_bits & 0x800, "%s is named in UTF-8" % info.filename, failures)
            with open(os.path.join(disk, "content", info.filename), "rb") as f:
                check(archive.read(info) == f.read(), "%s holds its file" % info.filename, failures)
    with open(os.path.join(disk, "content", "info.json"), "rb") as f:
        check(json.loads(f.read())["title"] == "Caf\u00e9", "the packed info.json parses", failures)


def main():
    tool = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        check_fresh(tool, work, failures)
        check_package(tool, work, failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
