#!/usr/bin/env python3
"""PERSIST across runs of lmrun on one settings folder: the first run stores,
the next reads; values keep their kinds; a run that never declares leaves
the file alone; unreadable text is kept aside."""
import json
import os
import subprocess
import sys
import tempfile

FIRST = r'''
PERSIST a, r, s, b, l
PRINT a, " ", r, " ", s, " ", TYPE(l);
a = 5
r = 0.1
s = "text " + "kept"
b = JSON_BOOL(1)
l = LIST(1, "x", DICT())
'''

SECOND = r'''
PERSIST a, r, s, b, l
PRINT a, " ", TYPE(a), " ", r, " ", TYPE(r), " ", s, " ", TYPEOF(b), " ", UNPACK(b), " ", LEN(l), " ", l(1);
PERSIST l
PRINT LEN(l);
'''

NONE = "PRINT 1;\n"

INSIDE = r'''
DEF f()
  PERSIST a
ENDDEF
f()
'''


def run(lmrun, folder, source, extra=()):
    with open(os.path.join(folder, "case.bas"), "w") as f:
        f.write(source)
    proc = subprocess.run([lmrun, *extra, "case.bas"], cwd=folder, capture_output=True, timeout=60,
                          env=dict(os.environ, HOME=folder))
    out = "".join(l for l in proc.stdout.decode().splitlines(True) if "fiber: 0x" not in l)
    return proc.returncode, out, proc.stderr.decode()


def main():
    lmrun = os.path.abspath(sys.argv[1])
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append("%s: %r, expected %r" % (what, got, wanted))

    with tempfile.TemporaryDirectory() as folder:
        stored = os.path.join(folder, "persistence_basic.json")
        expect("first run", run(lmrun, folder, FIRST)[:2], (0, "0 0 0 INTEGER\n"))
        with open(stored) as f:
            text = f.read()
        expect("stored document", json.loads(text),
               {"A": 5, "B": True, "L": [1, "x", {}], "R": 0.10000000149011612, "S": "text kept"})
        expect("names in byte order", list(json.loads(text)), ["A", "B", "L", "R", "S"])
        expect("second run", run(lmrun, folder, SECOND)[:2],
               (0, "5 INTEGER 0.1 REAL text kept JSON_BOOL 1 3 x\n0\n"))
        before = open(stored).read()
        expect("a run without PERSIST", run(lmrun, folder, NONE)[:2], (0, "1\n"))
        expect("file after a run without PERSIST", open(stored).read(), before)
        code, out, _ = run(lmrun, folder, INSIDE)
        expect("PERSIST in a routine", (code, "Can only work on global scope" in out), (1, True))

        with open(stored, "w") as f:
            f.write("{broken")
        code, out, err = run(lmrun, folder, FIRST)
        expect("run over broken text", (code, out, "JSON parse error" in err), (0, "0 0 0 INTEGER\n", True))
        expect("broken text kept aside", open(stored + ".corrupt").read(), "{broken")
        expect("rewritten after broken text", json.loads(open(stored).read())["A"], 5)

    # With a disk, the values live beside the disk's settings under the
    # documents folder, and the two runs still meet.
    with tempfile.TemporaryDirectory() as folder:
        disk = os.path.join(folder, "game")
        os.makedirs(os.path.join(disk, "content"))
        with open(os.path.join(disk, "content", "info.json"), "w") as f:
            json.dump({"title": "Quest"}, f)
        run(lmrun, folder, FIRST, ("--disk", disk))
        expect("second run on a disk", run(lmrun, folder, SECOND, ("--disk", disk))[1].splitlines()[0],
               "5 INTEGER 0.1 REAL text kept JSON_BOOL 1 3 x")
        found = [os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs if f == "persistence_basic.json"]
        expect("one store, in the disk's settings folder", [os.path.basename(os.path.dirname(p)) for p in found],
               ["Quest"])
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
