#!/usr/bin/env python3
"""A database a script wrote reads back with the sqlite3 command-line tool
with its types and values, and one the tool wrote reads back in a script
(64-bit integers keeping their low 32 bits)."""
import os
import subprocess
import sys
import tempfile

WRITER = r'''
db = database()
PRINT OPEN(db, "made.db");
exec(db, "CREATE TABLE t (i INTEGER, r REAL, s TEXT, n)")
exec(db, "INSERT INTO t VALUES (42, 2.5, 'it''s', NULL)")
exec(db, "INSERT INTO t VALUES (-7, 0.125, 'x', 1)")
PRINT CLOSE(db);
'''

EXPECTED_DUMP = "integer|42|real|2.5|text|it's|null|\ninteger|-7|real|0.125|text|x|integer|1\n"

READER = r'''
db = database()
OPEN(db, "tool.db")
r = query(db, "SELECT big, neg, f, txt FROM u")
row = r(0)
PRINT row(0), " ", row(1), " ", row(2), " ", TYPE(row(2)), " ", row(3);
PRINT has_table(db, "u"), " ", has_table(db, "u'"), " ", has_table(db, "x' OR 1=1 --");
'''


def lmrun_output(lmrun, folder, source):
    with open(os.path.join(folder, "case.bas"), "w") as f:
        f.write(source)
    proc = subprocess.run([lmrun, "case.bas"], cwd=folder, capture_output=True, timeout=60)
    out = "".join(l for l in proc.stdout.decode().splitlines(True) if "fiber: 0x" not in l)
    if proc.returncode != 0:
        sys.exit("lmrun failed (%d):\n%s%s" % (proc.returncode, out, proc.stderr.decode()))
    return out


def sqlite3(folder, db, sql):
    return subprocess.run(["sqlite3", db, sql], cwd=folder, capture_output=True, check=True, text=True).stdout


def main():
    lmrun = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        if lmrun_output(lmrun, folder, WRITER) != "1\n1\n":
            failures.append("the script could not open and close its database")
        dump = sqlite3(folder, "made.db", "SELECT typeof(i), i, typeof(r), r, typeof(s), s, typeof(n), n FROM t ORDER BY rowid")
        if dump != EXPECTED_DUMP:
            failures.append("sqlite3 read back %r" % dump)
        sqlite3(folder, "tool.db", "CREATE TABLE u (big, neg, f, txt); "
                "INSERT INTO u VALUES (4294967298, -4294967297, 12.0, 'hé');")
        seen = lmrun_output(lmrun, folder, READER)
        if seen != "2 -1 12 INTEGER hé\n1 0 0\n":
            failures.append("the script read %r" % seen)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
