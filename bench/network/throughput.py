#!/usr/bin/env python3
"""Times 10 MB sent by a Python client to a script endpoint as 32 KB sized
frames (until the script answers "ok"), and 10 MB sent back by the script
in 32 KB frames to this reader. Usage: throughput.py LMRUN."""
import os
import socket
import struct
import subprocess
import sys
import time

LMRUN = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/lmrun")
HERE = os.path.dirname(os.path.abspath(__file__))
TOTAL = 10 * 1000 * 1000
FRAME = 32768


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    port = free_port()
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    proc = subprocess.Popen([LMRUN, "throughput.bas"], cwd=HERE, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    proc.stdin.write(b"%d\n" % port)
    proc.stdin.close()
    proc.stdin = None
    deadline = time.monotonic() + 10
    while True:
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=30)
            break
        except OSError:
            if time.monotonic() > deadline:
                raise SystemExit("nothing listens")
            time.sleep(0.02)
    frame = struct.pack("<I", FRAME) + bytes(i % 256 for i in range(FRAME - 4))
    count = (TOTAL + FRAME - 1) // FRAME
    start = time.monotonic()
    for _ in range(count):
        s.sendall(frame)
    reply = b""
    while not reply.endswith(b"ok\0"):
        chunk = s.recv(16)
        if not chunk:
            raise SystemExit("closed before ok")
        reply += chunk
    upload = time.monotonic() - start
    start = time.monotonic()
    s.sendall(struct.pack("<I", 6) + b"go")
    want = (TOTAL // FRAME + 1) * FRAME
    got = 0
    while got < want:
        chunk = s.recv(1 << 20)
        if not chunk:
            raise SystemExit("closed after %d bytes" % got)
        got += len(chunk)
    download = time.monotonic() - start
    s.close()
    proc.communicate(timeout=60)
    mb = count * FRAME / 1e6
    print("to the script:   %.1f MB in %.3f s (%.1f MB/s)" % (mb, upload, mb / upload))
    print("from the script: %.1f MB in %.3f s (%.1f MB/s)" % (want / 1e6, download, want / 1e6 / download))


if __name__ == "__main__":
    main()
