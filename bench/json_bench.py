#!/usr/bin/env python3
"""bench/json_bench.py [LMRUN]: parses and serializes one 1 MB JSON document
through the json script library (PARSE and SERIALIZE in lmrun, default the
Release host build/bin/lmrun) and through Python's json on the same file in
the same run, and prints each speed in MB/s.

The script's speed is taken from whole runs: a run that only reads the file,
one that parses it N times and one that parses it once and serializes it N
times; the differences divided by N leave the cost of one parse and one
serialization, without start-up and reading."""
import json
import os
import random
import subprocess
import sys
import tempfile
import time

REPEATS = 10


def document():
    rng = random.Random(25)
    words = ["alpha", "beta", "gamma", "delta", "caf\u00e9", "quote \" here", "line\nbreak"]
    items, size = [], 0
    while size < 1_000_000:
        item = {
            "id": len(items), "score": rng.randint(-100000, 100000) / 8, "name": rng.choice(words),
            "tags": [rng.choice(words) for _ in range(3)], "flags": [True, False, None],
            "pos": {"x": rng.randint(0, 160), "y": rng.randint(0, 128)},
        }
        size += len(json.dumps(item, separators=(",", ":"), ensure_ascii=False).encode("utf-8")) + 1
        items.append(item)
    return {"items": items}


SCRIPT = r'''
f = file()
OPEN(f, "doc.json", 0)
t$ = read_line(f)
CLOSE(f)
j = JSON()
n = {parses}
FOR i = 1 TO n
  PARSE(j, t$)
NEXT
m = {serializes}
IF m > 0 THEN PARSE(j, t$)
FOR i = 1 TO m
  s$ = SERIALIZE(j)
NEXT
PRINT LEN(t$);
'''


def timed_run(lmrun, folder, parses, serializes):
    with open(os.path.join(folder, "bench.bas"), "w") as f:
        f.write(SCRIPT.replace("{parses}", str(parses)).replace("{serializes}", str(serializes)))
    best = None
    for _ in range(3):
        start = time.perf_counter()
        subprocess.run([lmrun, "bench.bas"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def python_speed(text, megabytes):
    start = time.perf_counter()
    for _ in range(REPEATS):
        parsed = json.loads(text)
    parse = (time.perf_counter() - start) / REPEATS
    start = time.perf_counter()
    for _ in range(REPEATS):
        json.dumps(parsed, separators=(",", ":"), ensure_ascii=False)
    dump = (time.perf_counter() - start) / REPEATS
    return megabytes / parse, megabytes / dump


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    lmrun = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(root, "build", "bin", "lmrun")
    text = json.dumps(document(), separators=(",", ":"), ensure_ascii=False)
    megabytes = len(text.encode("utf-8")) / 1e6
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "doc.json"), "w", encoding="utf-8") as f:
            f.write(text + "\n")
        base = timed_run(lmrun, folder, 0, 0)
        parsing = timed_run(lmrun, folder, REPEATS, 0)
        writing = timed_run(lmrun, folder, 0, REPEATS)
        parse_once = (parsing - base) / REPEATS
        serialize_once = (writing - base - parse_once) / REPEATS
        py_parse, py_dump = python_speed(text, megabytes)
    print("document: %.2f MB" % megabytes)
    print("%-28s %8.1f MB/s" % ("script PARSE", megabytes / parse_once))
    print("%-28s %8.1f MB/s" % ("script SERIALIZE", megabytes / serialize_once))
    print("%-28s %8.1f MB/s" % ("python json.loads", py_parse))
    print("%-28s %8.1f MB/s" % ("python json.dumps", py_dump))


if __name__ == "__main__":
    main()
