#!/usr/bin/env python3
"""Runs every golden script through lmrun and compares its standard output
with the .out file beside it, and its standard error with the .err file
where there is one; a .in file, when present, feeds INPUT. The
scripts of a folder holding a file named "run_with_disk" each run on a
fresh empty disk folder of their own (lmrun --disk), where their relative
paths land, removed afterwards; a "make_disk.py" beside them fills each
fresh disk first (it gets the disk's path). Folders holding "run_with_peer"
are left to the driver that plays their peer."""
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

FIBER_LINE = re.compile(r"^(Created main fiber|.*fiber): 0x[0-9a-fA-F]+.*\n?", re.M)
# A script that runs longer is stuck: the slowest take seconds under the
# sanitizers on a loaded machine.
TIMEOUT = 120


def run_case(lmrun, script):
    base = script[:-4]
    stdin_path = base + ".in"
    stdin = open(stdin_path, "rb").read() if os.path.exists(stdin_path) else b""
    env = dict(os.environ, LMRUN_CHECK_LEAKS="1", SDL_AUDIODRIVER="dummy")
    command = [lmrun, os.path.basename(script)]
    disk = None
    if os.path.exists(os.path.join(os.path.dirname(script), "run_with_disk")):
        disk = tempfile.mkdtemp(prefix="orvane-golden-")
        command[1:1] = ["--disk", disk]
        maker = os.path.join(os.path.dirname(script), "make_disk.py")
        if os.path.exists(maker):
            subprocess.run([sys.executable, maker, disk], check=True)
    try:
        proc = subprocess.run(command, input=stdin, capture_output=True, cwd=os.path.dirname(script), env=env,
                              timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return ["did not end in %d s" % TIMEOUT]
    finally:
        if disk:
            subprocess.run(["chmod", "-R", "u+rwx", disk])
            shutil.rmtree(disk, ignore_errors=True)
    actual = FIBER_LINE.sub("", proc.stdout.decode("utf-8", "replace"))
    expected = open(base + ".out", encoding="utf-8").read()
    problems = []
    if actual != expected:
        diff = difflib.unified_diff(expected.splitlines(True), actual.splitlines(True), "expected", "actual")
        problems.append("".join(diff))
    if os.path.exists(base + ".err"):
        expected_err = open(base + ".err", encoding="utf-8").read()
        actual_err = proc.stderr.decode("utf-8", "replace")
        if actual_err != expected_err:
            diff = difflib.unified_diff(expected_err.splitlines(True), actual_err.splitlines(True),
                                        "expected stderr", "actual stderr")
            problems.append("".join(diff))
    if proc.returncode == 3 or proc.returncode < 0 or proc.stderr.strip() and proc.returncode not in (0, 1):
        problems.append("exit status %d, stderr:\n%s" % (proc.returncode, proc.stderr.decode("utf-8", "replace")))
    if proc.returncode == 0 and "Error:\n" in expected:
        problems.append("the script reported an error but lmrun exited 0")
    return problems


def main():
    lmrun, root = os.path.abspath(sys.argv[1]), sys.argv[2]
    # Scripts in a folder holding "run_with_peer" need a peer that their own
    # driver plays (tests/network/peer_scripts.py).
    scripts = sorted(os.path.join(d, f) for d, _, files in os.walk(root) for f in files
                     if f.endswith(".bas") and "run_with_peer" not in files)
    failed = 0
    # Each case is a process of its own, so they run side by side, on half
    # the cores this process may use (ctest runs the two golden suites and
    # the unit tests beside them); reports still come in the scripts' order.
    with ThreadPoolExecutor(max_workers=max(1, len(os.sched_getaffinity(0)) // 2)) as pool:
        results = list(pool.map(lambda script: run_case(lmrun, script), scripts))
    for script, problems in zip(scripts, results):
        if problems:
            failed += 1
            print("FAIL %s\n%s" % (os.path.relpath(script, root), "\n".join(problems)))
    print("%d passed, %d failed" % (len(scripts) - failed, failed))
    return 1 if failed or not scripts else 0


if __name__ == "__main__":
    sys.exit(main())
