#!/usr/bin/env python3
"""SERIALIZE's text parses with Python's json and equals the document the
script built; a document Python wrote comes back equal through PARSE and
SERIALIZE."""
import json
import os
import subprocess
import sys
import tempfile

BUILT = r'''
d = DICT()
d("int") = -5
d("real") = 0.1
d("whole") = 2.0
d("text") = "café " + CHR(34) + "q" + CHR(34) + " \ back"
d("list") = LIST(1, LIST(), DICT(), NIL, JSON_BOOL(1), JSON_BOOL(0))
d(7) = "seven"
j = JSON()
SET(j, d)
PRINT SERIALIZE(j);
'''

EXPECTED_BUILT = {
    "int": -5, "real": 0.10000000149011612, "whole": 2.0,
    "text": "caf\u00e9 \"q\" \\ back",
    "list": [1, [], {}, None, True, False], "7": "seven",
}

# Values a 32-bit float holds exactly, so the round trip is exact too.
PYTHON_DOC = {
    "nested": {"a": [1, 2, {"b": [True, False, None]}], "empty": {}},
    "reals": [0.5, -1.25, 1048576.0, 3.0], "ints": [0, -2147483648, 2147483647],
    "text": "tab\tnew\nline \u00fc \U0001F600 \"quoted\" /slash\\",
}

ROUND_TRIP = r'''
j = JSON()
INPUT t$
PARSE(j, t$)
PRINT SERIALIZE(j);
'''


def run(lmrun, folder, source, stdin=b""):
    path = os.path.join(folder, "case.bas")
    with open(path, "w", encoding="utf-8") as f:
        f.write(source)
    proc = subprocess.run([lmrun, "case.bas"], cwd=folder, input=stdin, capture_output=True, timeout=60)
    if proc.returncode != 0:
        sys.exit("lmrun failed (%d):\n%s%s" % (proc.returncode, proc.stdout.decode(), proc.stderr.decode()))
    lines = [l for l in proc.stdout.decode("utf-8").splitlines() if "fiber: 0x" not in l]
    return lines[-1]


def main():
    lmrun = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        written = json.loads(run(lmrun, folder, BUILT))
        if written != EXPECTED_BUILT:
            failures.append("built document: %r" % written)
        text = json.dumps(PYTHON_DOC, ensure_ascii=False) + "\n"
        back = json.loads(run(lmrun, folder, ROUND_TRIP, text.encode("utf-8")))
        if back != PYTHON_DOC:
            failures.append("round trip: %r" % back)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
