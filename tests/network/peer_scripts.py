#!/usr/bin/env python3
"""Runs the scripts of tests/scripts/network through lmrun while this driver
plays their peer on 127.0.0.1 with the standard socket module (a script
without a case below runs alone), and compares what each printed, with the
objects' addresses and the ports masked, with its .out file. Every wait is
bounded; a case that goes wrong fails with a line saying which."""
import difflib
import os
import re
import socket
import struct
import subprocess
import sys
import time

LMRUN, FOLDER = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
WAIT = 10.0
FIBER_LINE = re.compile(r"^.*fiber: 0x[0-9a-fA-F]+.*\n?", re.M)


class CaseError(Exception):
    pass


def free_ports(count):
    """A base port with `count` ports after it free for TCP and UDP."""
    for _ in range(50):
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        base = probe.getsockname()[1]
        probe.close()
        if base + count > 65535:
            continue
        held = []
        try:
            for port in range(base, base + count):
                for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
                    s = socket.socket(socket.AF_INET, kind)
                    held.append(s)
                    s.bind(("127.0.0.1", port))
            return base
        except OSError:
            continue
        finally:
            for s in held:
                s.close()
    raise CaseError("no block of free ports")


class Script:
    def __init__(self, name, lines):
        self.name = name
        env = dict(os.environ, LMRUN_CHECK_LEAKS="1", SDL_AUDIODRIVER="dummy")
        self.proc = subprocess.Popen([LMRUN, name + ".bas"], cwd=FOLDER, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        # A script that reads nothing can end before its input is written.
        try:
            self.proc.stdin.write(("\n".join(str(x) for x in lines) + "\n").encode())
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        self.proc.stdin = None

    def finish(self):
        try:
            out, err = self.proc.communicate(timeout=WAIT * 2)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
            raise CaseError("%s did not end: %s" % (self.name, err.decode(errors="replace")))
        return out.decode(errors="replace"), err.decode(errors="replace"), self.proc.returncode


def connect(port):
    deadline = time.monotonic() + WAIT
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        except OSError:
            if time.monotonic() > deadline:
                raise CaseError("nothing listens on %d" % port)
            time.sleep(0.02)


def wait_bound_udp(port):
    """A bound UDP port refuses a second bind: wait until the script holds it."""
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            probe.bind(("127.0.0.1", port))
        except OSError:
            return
        finally:
            probe.close()
        time.sleep(0.02)
    raise CaseError("nothing bound on udp %d" % port)


def recv_exact(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise CaseError("connection closed after %r" % data)
        data += chunk
    return data


def sized(payload):
    return struct.pack("<I", len(payload) + 4) + payload


def expect(got, wanted, what):
    if got != wanted:
        raise CaseError("%s: got %r, wanted %r" % (what, got, wanted))


# What the peer sends each endpoint (as segments or datagrams) and the
# bytes it must get back.
EXCHANGES = [
    ([b"hello\0", b"a\0b\0", b"spl", b"it\0"], b"re:hello\0re:a\0re:b\0re:split\0"),
    ([b'{"k":[1,2]}\0'], b'{"k":[1,2]}\0'),
    ([sized(b"abc")[:6], sized(b"abc")[6:], sized(b"xy") + sized(b"z" * 300)],
     sized(b"abc") + sized(b"xy") + sized(b"z" * 300)),
    ([b"xyz"], b"xyz"),
]


def exchange_tcp(base):
    held = []
    for offset, (segments, reply) in enumerate(EXCHANGES):
        s = connect(base + offset)
        held.append(s)
        for segment in segments:
            s.sendall(segment)
            time.sleep(0.15)
        expect(recv_exact(s, len(reply)), reply, "reply of endpoint %d" % offset)
    return held


def exchange_udp(base):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.settimeout(WAIT)
    for offset, (segments, reply) in enumerate(EXCHANGES):
        wait_bound_udp(base + offset)
        for segment in segments:
            s.sendto(segment, ("127.0.0.1", base + offset))
            time.sleep(0.15)
        got = b""
        while len(got) < len(reply):
            data, source = s.recvfrom(65536)
            expect(source[1], base + offset, "the answering port")
            got += data
        expect(got, reply, "reply of endpoint %d" % offset)
    return [s]


def case_exchange(scheme):
    base = free_ports(4)
    script = Script("exchange", [scheme, base])
    held = exchange_tcp(base) if scheme == "tcp" else exchange_udp(base)
    result = script.finish()
    for s in held:
        s.close()
    return result, {base + i: "P%d" % i for i in range(4)}


def case_broadcast():
    base = free_ports(1)
    script = Script("broadcast", [base])
    clients = []
    for _ in range(3):
        clients.append(connect(base))
        recv_exact(clients[-1], len(b"welcome\0"))
    clients[1].sendall(b"to all\0")
    for i in (0, 2):
        expect(recv_exact(clients[i], len(b"to all\0")), b"to all\0", "client %d's copy" % i)
    clients[1].settimeout(0.5)
    try:
        extra = clients[1].recv(100)
    except socket.timeout:
        extra = b""
    expect(extra, b"", "the sender's copy")
    clients[0].sendall(b"close\0")
    result = script.finish()
    for c in clients:
        c.close()
    return result, {base: "P0"}


def case_refused():
    base = free_ports(1)
    return Script("connect_refused", [base]).finish(), {base: "P0"}


def case_pending():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    held = []
    # Two connections the listener never accepts fill its queue, so a third
    # connect can never finish.
    for _ in range(2):
        c = socket.socket()
        c.setblocking(False)
        c.connect_ex(("127.0.0.1", port))
        held.append(c)
    time.sleep(0.2)
    result = Script("connect_pending", [port]).finish()
    for c in held + [listener]:
        c.close()
    return result, {port: "P0"}


def case_bad_length():
    base = free_ports(1)
    script = Script("bad_length", [base])
    s = connect(base)
    s.sendall(struct.pack("<I", 3) + b"abc")
    s.settimeout(WAIT)
    try:
        closed = s.recv(10) == b""
    except ConnectionResetError:
        closed = True
    expect(closed, True, "the connection closed")
    s.close()
    return script.finish(), {base: "P0"}


CASES = {
    "exchange_tcp": lambda: case_exchange("tcp"),
    "exchange_udp": lambda: case_exchange("udp"),
    "broadcast": case_broadcast,
    "connect_refused": case_refused,
    "connect_pending": case_pending,
    "bad_length": case_bad_length,
}


def mask(text, ports):
    text = FIBER_LINE.sub("", text)
    text = re.sub(r"\(0x[0-9a-fA-F]+\)", "(0xADDR)", text)

    def port_name(match):
        if match.group(2) == "0":
            return match.group(0)
        return "%s:%s" % (match.group(1), ports.get(int(match.group(2)), "PEER"))

    return re.sub(r"(\d+\.\d+\.\d+\.\d+):(\d+)", port_name, text)


def case_alone(name):
    return Script(name, []).finish(), {}


def main():
    failed = 0
    alone = sorted(f[:-4] for f in os.listdir(FOLDER) if f.endswith(".bas") and f[:-4] not in ("exchange",))
    alone = [name for name in alone if name not in CASES]
    chosen = sys.argv[3:] or list(CASES) + alone
    for name in chosen:
        try:
            (out, err, code), ports = CASES[name]() if name in CASES else case_alone(name)
            actual = mask(out, ports)
            # NETWORK_PEER_WRITE=1 writes what a case printed as its expected
            # output, for review.
            if os.environ.get("NETWORK_PEER_WRITE"):
                open(os.path.join(FOLDER, name + ".out"), "w", encoding="utf-8").write(actual)
            expected = open(os.path.join(FOLDER, name + ".out"), encoding="utf-8").read()
            if actual != expected:
                diff = difflib.unified_diff(expected.splitlines(True), actual.splitlines(True), "expected", "actual")
                raise CaseError("output differs (exit %d, stderr %r):\n%s" % (code, err, "".join(diff)))
            if code not in (0, 1):
                raise CaseError("exit status %d, stderr %r" % (code, err))
        except CaseError as problem:
            failed += 1
            print("FAIL %s: %s" % (name, problem))
    print("%d passed, %d failed" % (len(chosen) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
