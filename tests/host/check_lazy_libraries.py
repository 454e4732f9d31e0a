#!/usr/bin/env python3
"""lmrun loads the libraries it links lazily only when a program calls into
them: an empty program maps none of them, and programs that use the
database, an image, SDL or the web load that library (and only then) and still print
their golden output. Asked of the loader through LD_DEBUG=files."""
import os
import re
import subprocess
import sys
import tempfile

LAZY = ["libSDL2-2", "libSDL2_gfx", "libepoxy", "libsqlite3", "libstb", "liblodepng", "libglib-2",
        "libcurl", "libre2"]
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts")
# A script of the golden set and the library its run must load.
USERS = [
    ("database/queries.bas", "libsqlite3"),
    ("image/basics.bas", "libstb"),
    ("primitives/err_key_of_a_text.bas", "libSDL2-2"),
]
# A request for a file is refused (the web only) but still sets libcurl up.
WEB_USER = ('PRINT "file [", web_request("file:///etc/hostname"), "]";\n', "file []\n", "libcurl")
FIBER_LINE = re.compile(r"^(Created main fiber|.*fiber): 0x[0-9a-fA-F]+.*\n?", re.M)


def run(lmrun, path):
    env = dict(os.environ, LD_DEBUG="files", SDL_AUDIODRIVER="dummy")
    proc = subprocess.run([lmrun, os.path.basename(path)], cwd=os.path.dirname(path), env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    loaded = {name for name in LAZY if re.search(r"file=" + re.escape(name) + r"[.\w-]*\s", proc.stderr)}
    return FIBER_LINE.sub("", proc.stdout), loaded


def main():
    lmrun = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        empty = os.path.join(folder, "empty.bas")
        with open(empty, "w") as f:
            f.write("x = 1\n")
        _, loaded = run(lmrun, empty)
        if loaded:
            failures.append(f"an empty program loads {sorted(loaded)}")
        program, expected, library = WEB_USER
        web = os.path.join(folder, "web.bas")
        with open(web, "w") as f:
            f.write(program)
        out, loaded = run(lmrun, web)
        if library not in loaded:
            failures.append(f"a web request does not load {library}")
        if out != expected:
            failures.append(f"a web request prints {out!r}, not {expected!r}")
    for script, library in USERS:
        path = os.path.join(SCRIPTS, script)
        out, loaded = run(lmrun, path)
        with open(path[:-4] + ".out") as f:
            expected = f.read()
        if library not in loaded:
            failures.append(f"{script} does not load {library}")
        if out != expected:
            failures.append(f"{script} prints {out!r}, not {expected!r}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


sys.exit(main())
