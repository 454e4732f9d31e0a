#!/usr/bin/env python3
"""Keeps the author's guide and its example disk, Orchard, true.

check_orchard.py guide GUIDE EXAMPLE GOLDEN
    Every fenced block of GUIDE whose line before ends in "`PATH`:" is
    exactly the file EXAMPLE/PATH, every file of EXAMPLE written by hand is
    shown so, the guide's "make_assets.py" writes exactly the asset files
    checked in, and the block after a line ending in "prints:" is GOLDEN
    once the fiber lines are dropped.
check_orchard.py headless LMRUN EXAMPLE GOLDEN
    The disk played headless on a copy with a home of its own prints
    GOLDEN, exits 0 with nothing on standard error and keeps its best
    score; a second run starts from the best score kept."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

FIBER_LINE = re.compile(r"^(Created main fiber|.*fiber): 0x[0-9a-fA-F]+.*\n?", re.M)
NAMED_BLOCK = re.compile(r"`([^`]+)`:\n\n```\n(.*?)```\n", re.S)
OUTPUT_BLOCK = re.compile(r"prints:\n\n```\n(.*?)```\n", re.S)
# Files that only keep an empty folder in the repository.
PLACEHOLDERS = {"README.md"}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def files_below(folder):
    return {os.path.relpath(os.path.join(d, f), folder) for d, _, files in os.walk(folder) for f in files}


def assets_written(example):
    """Runs the guide's script on a copy without its assets; answers the
    files it wrote, by path, with their text."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "orchard")
        shutil.copytree(example, copy, ignore=shutil.ignore_patterns("*.palette", "*.tiles", "*.sprite", "*.map"))
        before = files_below(copy)
        subprocess.run([sys.executable, os.path.join(copy, "make_assets.py")], check=True, cwd=scratch)
        return {path: read(os.path.join(copy, path)) for path in files_below(copy) - before}


def check_guide(guide, example, golden):
    text = read(guide)
    shown = dict(NAMED_BLOCK.findall(text))
    if not shown:
        fail("%s shows no file" % guide)
    for path, block in shown.items():
        actual = os.path.join(example, path)
        if not os.path.isfile(actual):
            fail("the guide shows %s, which %s lacks" % (path, example))
        if read(actual) != block:
            fail("the guide's %s differs from %s" % (path, actual))
    written = assets_written(example)
    if not written:
        fail("make_assets.py wrote nothing")
    for path, content in written.items():
        kept = os.path.join(example, path)
        if not os.path.isfile(kept) or read(kept) != content:
            fail("make_assets.py writes a %s other than the one checked in" % path)
    by_hand = {p for p in files_below(example) if os.path.basename(p) not in PLACEHOLDERS} - set(written)
    if by_hand - set(shown):
        fail("the guide does not show " + ", ".join(sorted(by_hand - set(shown))))
    outputs = OUTPUT_BLOCK.findall(text)
    if len(outputs) != 1 or FIBER_LINE.sub("", outputs[0]) != read(golden):
        fail("the output the guide shows is not %s" % golden)
    print("PASS: %d files shown, %d assets made as checked in" % (len(shown), len(written)))


def play(lmrun, disk_folder, home):
    env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy")
    run = subprocess.run([lmrun, "--disk", "disk", os.path.join("disk", "content", "main.bas")],
                         cwd=disk_folder, env=env, capture_output=True, timeout=120)
    if run.returncode != 0 or run.stderr:
        fail("exit status %d, standard error:\n%s" % (run.returncode, run.stderr.decode("utf-8", "replace")))
    return FIBER_LINE.sub("", run.stdout.decode("utf-8", "replace"))


def check_headless(lmrun, example, golden):
    with tempfile.TemporaryDirectory() as scratch:
        copy, home = os.path.join(scratch, "orchard"), os.path.join(scratch, "home")
        shutil.copytree(example, copy)
        os.mkdir(home)
        output = play(lmrun, copy, home)
        if output != read(golden):
            fail("the run printed:\n%s\ninstead of:\n%s" % (output, read(golden)))
        kept = os.path.join(home, "VOREZED", "Orchard", "persistence_basic.json")
        if not os.path.isfile(kept) or json.loads(read(kept)) != {"BEST": 1}:
            fail("%s does not hold the best score 1" % kept)
        with open(kept, "w") as f:
            f.write('{"BEST":7}')
        last = play(lmrun, copy, home).splitlines()[-1]
        if last != "Game over: 1 caught, best 7":
            fail("the second run ended with %r: the kept best score 7 was not read" % last)
    print("PASS: the golden output, the best score kept and read again")


def main():
    mode, first, example, golden = sys.argv[1:5]
    if mode == "guide":
        check_guide(first, example, golden)
    else:
        check_headless(os.path.abspath(first), example, golden)


if __name__ == "__main__":
    main()
