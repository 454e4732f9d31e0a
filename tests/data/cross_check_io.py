#!/usr/bin/env python3
"""Looks at what the io and file libraries did from outside the project:
the bytes a script wrote, read by Python; a recursive listing against what
find lists, in the same order; REMOVE checked with test -e; a folder
without permission. Usage: cross_check_io.py LMRUN."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

LMRUN = sys.argv[1]
failures = []


def run(disk, script):
    path = os.path.join(disk, "script.bas")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    proc = subprocess.run([LMRUN, "--disk", disk, path], capture_output=True, timeout=60)
    os.remove(path)
    lines = [l for l in proc.stdout.decode("utf-8").splitlines() if "fiber: 0x" not in l]
    if proc.returncode != 0:
        failures.append("lmrun exited %d:\n%s" % (proc.returncode, "\n".join(lines)))
    return lines


def check(what, actual, expected):
    if actual != expected:
        failures.append("%s:\n  expected %r\n  actual   %r" % (what, expected, actual))


def written_bytes(disk):
    run(disk, """f = file()
OPEN(f, "out.bin", 1)
write(f, 65, 66.7, "C", -1, 256)
write_u16(f, 4660)
write_s16(f, -2)
write_int(f, -123456789)
write_real(f, 1.5)
write_real(f, -0.1)
write_line(f, 300)
write_line(f, "été")
write_line(f)
CLOSE(f)
""")
    with open(os.path.join(disk, "out.bin"), "rb") as f:
        data = f.read()
    expected = (b"ABC\xff\x00" + struct.pack("<Hhiff", 0x1234, -2, -123456789, 1.5, -0.1) + b"\x2c\x0a" +
                "été\n".encode("utf-8") + b"\n")
    check("bytes a script wrote", data, expected)


def make_tree(top):
    for folder in ["b", "a/deep/er", "c d", "é", ".hid"]:
        os.makedirs(os.path.join(top, folder), exist_ok=True)
    for name in ["1.txt", "b/2.png", "a/3.txt", "a/deep/4", "a/deep/er/5.x", "c d/6 7.txt", "é/ü.txt", ".hid/.8",
                 "9.bin", "a/10"]:
        with open(os.path.join(top, name), "w") as f:
            f.write(name)


def find(top, kind):
    out = subprocess.run(["find", top, "-mindepth", "1", "-type", kind], capture_output=True, check=True)
    return out.stdout.decode("utf-8").splitlines()


def listing_order(disk):
    make_tree(os.path.join(disk, "tree"))
    lines = run(disk, """d = directory_info("tree")
FOR x IN get_files(d, "", 1)
  PRINT "F ", get_full_path(x);
NEXT
FOR x IN get_directories(d, 1)
  PRINT "D ", get_full_path(x);
NEXT
""")
    top = os.path.join(disk, "tree")
    check("files against find", [l[2:] for l in lines if l.startswith("F ")], find(top, "f"))
    check("folders against find", [l[2:] for l in lines if l.startswith("D ")], find(top, "d"))


def exists(path):
    return subprocess.run(["test", "-e", path]).returncode == 0


def removal(disk):
    victim = os.path.join(disk, "victim with space.txt")
    with open(victim, "w") as f:
        f.write("x")
    os.makedirs(os.path.join(disk, "gone/inner"))
    with open(os.path.join(disk, "gone/inner/f"), "w") as f:
        f.write("x")
    lines = run(disk, """PRINT REMOVE(file_info("victim with space.txt")), REMOVE(directory_info("gone"));
PRINT REMOVE(file_info("victim with space.txt"));
""")
    check("REMOVE answers", lines, ["11", "0"])
    check("the file is gone (test -e)", exists(victim), False)
    check("the folder is gone (test -e)", exists(os.path.join(disk, "gone")), False)


def no_permission(disk):
    if os.geteuid() == 0:
        return
    locked = os.path.join(disk, "locked")
    os.makedirs(locked)
    with open(os.path.join(locked, "inside.txt"), "w") as f:
        f.write("x")
    os.chmod(locked, 0)
    try:
        lines = run(disk, """d = directory_info("locked")
i = file_info("locked/inside.txt")
f = file()
PRINT EXISTS(d), LEN(get_files(d, "", 1)), LEN(get_directories(d, 1)), is_blank(d), READ_ALL(i), OPEN(f, "locked/inside.txt", 0), CREATE(i);
""")
        check("a folder without permission", lines, ["000100"])
    finally:
        os.chmod(locked, 0o700)


def main():
    for test in (written_bytes, listing_order, removal, no_permission):
        disk = tempfile.mkdtemp(prefix="orvane-io-")
        try:
            test(disk)
        finally:
            subprocess.run(["chmod", "-R", "u+rwx", disk])
            shutil.rmtree(disk, ignore_errors=True)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
