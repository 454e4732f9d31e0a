#!/usr/bin/python3
"""Archives written by scripts pass `unzip -t` and list in Python's zipfile;
an archive made by `zip` unpacks through scripts; entries that would land
outside the target folder are skipped; compress output inflates in Python's
zlib. Runs lmrun in a fresh folder. Usage: check_zip_files.py LMRUN"""
import os
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

from outside_check import check, report, run_script

SCRIPT = r'''
z = zip()
b = bytes()
FOR k = 1 TO 1000
    push_u8(b, k MOD 251)
NEXT
PRINT OPEN(z, "made.zip", 1), PACK(z, "dir/one.bin", b), PACK(z, "empty.txt", bytes()), PACK(z, "src.txt", "source.txt"), PACK(z, "missing", "no_such_file"), CLOSE(z);
PRINT OPEN(z, "made.zip", 1), PACK(z, "later.bin", b), CLOSE(z);
PRINT OPEN(z, "made.zip", 0), PACK(z, "x", b);
o = bytes()
PRINT UNPACK(z, "dir/one.bin", o), " ", LEN(o), " ", GET(o, 999);
PRINT UNPACK(z, "Dir/one.bin", o), " ", LEN(o);
PRINT UNPACK(z, "src.txt", "copied.txt"), UNPACK(z, "nothing", "nothing.txt"), CLOSE(z);
y = zip()
PRINT OPEN(y, "tool.zip", 0), unpack_all(y, "unpacked"), CLOSE(y);
s = zip()
PRINT OPEN(s, "slip.zip", 0), unpack_all(s, "inside/target"), CLOSE(s);
PRINT OPEN(s, "bad.zip", 0), UNPACK(s, "liar.bin", o), LEN(o), UNPACK(s, "crc.bin", o), UNPACK(s, "good.bin", o), LEN(o), unpack_all(s, "bad_out"), CLOSE(s);
c = compress(b)
PRINT OPEN(z, "compressed.zip", 1), PACK(z, "stream.z", c), CLOSE(z);
'''

EXPECTED_LINES = ["111101", "111", "10", "1 1000 247", "0 0", "101", "111", "111", "10001401", "111"]

SLIP_ENTRIES = ["../x1", "..\\x2", "a/../../x3", "/tmp/orvane_abs_%d" % os.getpid(), "link/x4"]



def make_fixtures(work):
    with open(os.path.join(work, "source.txt"), "w") as f:
        f.write("from a file\n")
    tree = os.path.join(work, "tree")
    os.makedirs(os.path.join(tree, "sub", "deeper"))
    for name, text in [("top.txt", "top\n"), ("sub/deeper/low.txt", "low\n")]:
        with open(os.path.join(tree, name), "w") as f:
            f.write(text)
    subprocess.run(["zip", "-q", "-r", os.path.join(work, "tool.zip"), "."], cwd=tree, check=True)
    # The target already holds a link that leads out of it.
    outside = os.path.join(work, "outside")
    os.makedirs(outside)
    os.makedirs(os.path.join(work, "inside", "target"))
    os.symlink(outside, os.path.join(work, "inside", "target", "link"))
    with zipfile.ZipFile(os.path.join(work, "slip.zip"), "w") as z:
        for name in SLIP_ENTRIES:
            info = zipfile.ZipInfo(name)
            info.filename = name  # ZipInfo turns backslashes into slashes
            z.writestr(info, "escaped\n")
        z.writestr("fine/ok.txt", "ok\n")


def patch_entry(data, name, offset_local, offset_central, value):
    """Writes a 32-bit field of an entry in both its headers."""
    for signature, offset in ((b"PK\x03\x04", offset_local), (b"PK\x01\x02", offset_central)):
        at = 0
        while True:
            at = data.find(signature, at)
            if at < 0:
                break
            name_at = at + (30 if signature == b"PK\x03\x04" else 46)
            if data[name_at:name_at + len(name)] == name:
                data[at + offset:at + offset + 4] = struct.pack("<I", value)
            at += 4


def make_damaged(work):
    """An entry that inflates past its declared size, one with a wrong CRC."""
    path = os.path.join(work, "bad.zip")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("liar.bin", b"a" * 100000)
        z.writestr("crc.bin", b"hello")
        z.writestr("good.bin", b"fine")
    data = bytearray(open(path, "rb").read())
    patch_entry(data, b"liar.bin", 22, 24, 10)
    patch_entry(data, b"crc.bin", 14, 16, zlib.crc32(b"hellO"))
    open(path, "wb").write(data)


def check_written_archive(work, failures):
    path = os.path.join(work, "made.zip")
    test = subprocess.run(["unzip", "-t", path], capture_output=True, text=True)
    check(test.returncode == 0, "unzip -t failed: %s" % test.stdout, failures)
    listing = subprocess.run([sys.executable, "-m", "zipfile", "-l", path], capture_output=True, text=True)
    names = [line.split()[0] for line in listing.stdout.splitlines()[1:]]
    check(listing.returncode == 0 and names == ["dir/one.bin", "empty.txt", "src.txt", "later.bin"],
          "zipfile -l listed %r" % names, failures)
    with zipfile.ZipFile(path) as z:
        expected = bytes(k % 251 for k in range(1, 1001))
        check(z.read("dir/one.bin") == expected and z.read("later.bin") == expected, "entry bytes differ",
              failures)
        check(z.read("empty.txt") == b"" and z.read("src.txt") == b"from a file\n", "small entries differ",
              failures)
        check(all(i.flag_bits & 0x800 for i in z.infolist()), "names not marked UTF-8", failures)
    with open(os.path.join(work, "copied.txt"), "rb") as f:
        check(f.read() == b"from a file\n", "UNPACK to a file differs", failures)
    check(not os.path.exists(os.path.join(work, "nothing.txt")), "a missing entry made a file", failures)
    with zipfile.ZipFile(os.path.join(work, "compressed.zip")) as z:
        check(zlib.decompress(z.read("stream.z")) == expected, "compress output does not inflate", failures)


def check_unpacked(work, failures):
    for name, text in [("top.txt", "top\n"), ("sub/deeper/low.txt", "low\n")]:
        path = os.path.join(work, "unpacked", name)
        check(os.path.exists(path) and open(path).read() == text, "%s not unpacked" % name, failures)
    target = os.path.join(work, "inside", "target")
    check(open(os.path.join(target, "fine", "ok.txt")).read() == "ok\n", "the safe entry was skipped", failures)
    escaped = []
    for root, _, files in os.walk(work):
        for f in files:
            if open(os.path.join(root, f), "rb").read() == b"escaped\n":
                escaped.append(os.path.relpath(os.path.join(root, f), work))
    check(not escaped, "entries escaped or were written: %s" % escaped, failures)
    check(not os.path.exists(SLIP_ENTRIES[3]), "the absolute entry was written", failures)
    leftovers = [f for _, _, files in os.walk(work) for f in files if ".tmp" in f]
    check(not leftovers, "temporary files left: %s" % leftovers, failures)


def main():
    lmrun = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        make_fixtures(work)
        make_damaged(work)
        lines, stderr = run_script(lmrun, work, "zip.bas", SCRIPT)
        check(lines == EXPECTED_LINES, "script printed %r, stderr %r" % (lines, stderr), failures)
        check_written_archive(work, failures)
        check_unpacked(work, failures)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
