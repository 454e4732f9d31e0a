#!/usr/bin/env python3
"""What lmrun does outside a program's own output.
- A file it cannot read (missing, or a folder) is one line on standard error,
  ended by a line break, and status 2.
- Stopped by SIGINT or SIGTERM, it still hands over what the program printed,
  and ends by that signal: once in a busy loop, once waiting for INPUT. Each
  program writes a file when it has printed; the signal is sent only after
  that file is there (bounded wait). INPUT cut short by the signal fails as
  a read that found nothing does, which ends the run as well."""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

READY = 'f = file()\nOPEN(f, "ready", 1)\nCLOSE(f)\n'
PROGRAMS = {
    "loop": 'PRINT "printed before the signal";\n' + READY + "WHILE 1\nWEND\n",
    "input": 'PRINT "asked";\n' + READY + 'INPUT x\nPRINT "not reached";\n',
}
FIBER_LINE = re.compile(r"^(Created main fiber|.*fiber): 0x[0-9a-fA-F]+.*\n?", re.M)
EXPECTED = {"loop": "printed before the signal\n", "input": "asked\n"}


def run(lmrun, kind, sig, folder):
    path = os.path.join(folder, kind + ".bas")
    with open(path, "w") as f:
        f.write(PROGRAMS[kind])
    ready = os.path.join(folder, "ready")
    if os.path.exists(ready):
        os.remove(ready)
    proc = subprocess.Popen([lmrun, path], cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    deadline = time.monotonic() + 60
    while not os.path.exists(ready) and proc.poll() is None and time.monotonic() < deadline:
        time.sleep(0.02)
    if not os.path.exists(ready):
        proc.kill()
        return "%s: the program never got ready (status %s)" % (kind, proc.poll())
    proc.send_signal(sig)
    try:
        out, err = proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        return "%s: lmrun did not end after %s" % (kind, sig.name)
    problems = []
    printed = FIBER_LINE.sub("", out.decode())
    if printed != EXPECTED[kind]:
        problems.append("printed %r, expected %r" % (printed, EXPECTED[kind]))
    if kind == "loop" and proc.returncode != -sig:
        problems.append("status %d, expected to end by %s (stderr: %s)" % (proc.returncode, sig.name, err.decode()))
    return "%s, %s: %s" % (kind, sig.name, "; ".join(problems)) if problems else None


def cannot_read(lmrun, folder):
    problems = []
    os.makedirs(os.path.join(folder, "a_folder.bas"), exist_ok=True)
    for name in ("missing.bas", "a_folder.bas"):
        proc = subprocess.run([lmrun, name], cwd=folder, capture_output=True, timeout=60)
        told = proc.stderr.decode()
        if told != "Cannot read: %s.\n" % name or proc.returncode != 2 or proc.stdout:
            problems.append("%s: status %d, stderr %r, stdout %r" % (name, proc.returncode, told, proc.stdout))
    return problems


def main():
    lmrun = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="orvane-lmrun-") as folder:
        failures += cannot_read(lmrun, folder)
        for kind in PROGRAMS:
            for sig in (signal.SIGINT, signal.SIGTERM):
                problem = run(lmrun, kind, sig, folder)
                if problem:
                    failures.append(problem)
    for failure in failures:
        print("FAIL " + failure)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
