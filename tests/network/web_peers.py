#!/usr/bin/env python3
"""The web tests with real peers on 127.0.0.1, run by Debian's Python:
curl and raw sockets against the HTTP server that web_host hands a script,
Python's websockets against the scripts' "ws://" endpoints (and as the
server a script connects to), and a Python HTTP server (plain and TLS)
that web_request talks to. Every wait is bounded; a case that goes wrong
fails with a line saying which.

usage: web_peers.py LMRUN WEB_HOST SCRIPTS [CASE ...]"""
import asyncio
import http.server
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

import websockets

LMRUN, WEB_HOST, SCRIPTS = (os.path.abspath(a) for a in sys.argv[1:4])
WAIT = 10.0
ENV = dict(os.environ, LMRUN_CHECK_LEAKS="1", SDL_AUDIODRIVER="dummy")


class CaseError(Exception):
    pass


def expect(got, wanted, what):
    if got != wanted:
        raise CaseError("%s: got %r, wanted %r" % (what, got, wanted))


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


class Program:
    """A script run by lmrun or web_host, fed its input lines."""

    def __init__(self, runner, script, lines, cwd):
        self.proc = subprocess.Popen([runner, script], cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=ENV)
        self.proc.stdin.write(("\n".join(str(x) for x in lines) + "\n").encode())
        self.proc.stdin.close()
        self.proc.stdin = None

    def finish(self):
        try:
            out, err = self.proc.communicate(timeout=WAIT * 3)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
            raise CaseError("the script did not end: %s" % err.decode(errors="replace"))
        out, err = out.decode(errors="replace"), err.decode(errors="replace")
        if self.proc.returncode != 0:
            raise CaseError("exit status %d, stderr %r, stdout %r" % (self.proc.returncode, err, out))
        return out, err


def wait_listening(port):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.02)
    raise CaseError("nothing listens on %d" % port)


def raw_exchange(port, request):
    """Sends the request bytes and reads until the server closes or goes quiet."""
    s = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
    s.sendall(request)
    s.settimeout(1.0)
    data = b""
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return data, True
            data += chunk
    except socket.timeout:
        return data, False
    finally:
        s.close()


def curl(*args):
    done = subprocess.run(["curl", "-s", "--max-time", str(WAIT)] + list(args), capture_output=True, timeout=WAIT * 2)
    return done.stdout


def status_of(response):
    line = response.split(b"\r\n", 1)[0]
    parts = line.split(b" ")
    return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else None


# --- the HTTP server ------------------------------------------------------

class Site:
    """A document root holding the server script as main.bas, files, links
    and a secret beside the root."""

    def __init__(self):
        self.top = tempfile.mkdtemp(prefix="web_site_")
        self.root = os.path.join(self.top, "root")
        os.makedirs(os.path.join(self.root, "dir"))
        os.makedirs(os.path.join(self.root, "sub"))
        shutil.copy(os.path.join(SCRIPTS, "server.bas"), os.path.join(self.root, "main.bas"))
        self.big = os.urandom(1 << 20)
        open(os.path.join(self.root, "big.bin"), "wb").write(self.big)
        open(os.path.join(self.root, "page.html"), "w").write("<p>page</p>\n")
        open(os.path.join(self.root, "sub", "index.html"), "w").write("<p>index</p>\n")
        open(os.path.join(self.root, "dir", "<b>&.txt"), "w").write("x\n")
        self.secret = b"secret-bytes-beside-the-root"
        open(os.path.join(self.top, "secret"), "wb").write(self.secret)
        os.symlink("main.bas", os.path.join(self.root, "alias.txt"))
        os.symlink("../secret", os.path.join(self.root, "out"))

    def run(self, listing=""):
        port = free_port()
        program = Program(WEB_HOST, "main.bas", [port, listing], self.root)
        wait_listening(port)
        return program, port

    def stop(self, program, port):
        curl("http://127.0.0.1:%d/stop" % port)
        return program.finish()


NOT_IMPLEMENTED = b"HTTP/1.0 501 Not Implemented\r\nContent-Length: 0\r\n\r\n"


def check_static_file(site, base):
    out_file = os.path.join(site.top, "big.out")
    head = curl("-o", out_file, "-D", "-", base + "/big.bin")
    expect(open(out_file, "rb").read() == site.big, True, "the 1 MB file came back byte for byte")
    subprocess.run(["cmp", out_file, os.path.join(site.root, "big.bin")], check=True, timeout=WAIT)
    expect(b"Content-Length: 1048576\r\n" in head, True, "Content-Length of big.bin in %r" % head)
    expect(b"Content-Type: application/octet-stream\r\n" in head, True, "Content-Type of big.bin")
    page = curl("-i", base + "/page.html")
    expect(b"Content-Type: text/html; charset=utf-8\r\n" in page, True, "Content-Type of page.html")


def check_rules(site, port, base):
    for path in ("/op", "/opera", "/%6Fp"):
        response, _ = raw_exchange(port, b"GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % path.encode())
        expect(response, NOT_IMPLEMENTED, "the answer to %s" % path)
    expect(sorted(curl(base + "/OP").split()), [b"message", b"method", b"proto", b"uri"], "the routine's answer to /OP")
    for path in ("/main.bas", "/MAIN.BAS", "/main.ba%73", "/x/../main.bas", "/alias.txt", "/dir/"):
        expect(status_of(curl("-i", "--path-as-is", base + path)), 404, "the status of %s" % path)
    for path in ("/../secret", "/%2e%2e/secret", "/..%2fsecret", "/a/%2e%2e/%2e%2e/secret", "/main.bas%00.txt",
                 "/out"):
        response = curl("-i", "--path-as-is", base + path)
        if status_of(response) not in (400, 404) or site.secret in response:
            raise CaseError("%s was not refused: %r" % (path, response))


def check_kept_connection(port):
    """The canned replies leave the connection open for the next request."""
    response, closed = raw_exchange(port, b"GET /op HTTP/1.1\r\nHost: x\r\n\r\nGET /main.bas HTTP/1.1\r\nHost: x\r\n\r\n"
                                          b"GET /page.html HTTP/1.1\r\nHost: x\r\n\r\n")
    expect(closed, False, "the connection after the canned replies")
    expect(response.count(b"HTTP/1."), 3, "three answers on one connection in %r" % response)
    expect(response.endswith(b"<p>page</p>\n"), True, "the page after the canned replies")


def check_connection_limit(port):
    held = [socket.create_connection(("127.0.0.1", port), timeout=WAIT) for _ in range(300)]
    try:
        time.sleep(1.0)
        closed = 0
        for s in held:
            s.settimeout(0.02)
            try:
                if s.recv(1) == b"":
                    closed += 1
            except socket.timeout:
                pass
            except ConnectionResetError:
                closed += 1
        # A connection of an earlier check may not have left yet.
        expect(250 <= 300 - closed <= 256, True, "%d of 300 connections kept, at most 256" % (300 - closed))
    finally:
        for s in held:
            s.close()
    # The server takes new connections again once it has seen these close.
    deadline = time.monotonic() + WAIT
    while status_of(raw_exchange(port, b"GET /page.html HTTP/1.1\r\nHost: x\r\n\r\n")[0]) != 200:
        if time.monotonic() > deadline:
            raise CaseError("the server took no connection after the limit")
        time.sleep(0.1)


def sorted_words(body):
    text, _, rest = body.partition(b"q=") if b"q=" in body else body.partition(b"b=")
    return sorted(text.split()), rest


def check_routine(base, port):
    words, query = sorted_words(curl(base + "/a?x=1"))
    expect(words, [b"message", b"method", b"proto", b"query_string", b"uri"], "the keys of GET /a?x=1")
    expect(query, b"x=1", "the query string")
    words, body = sorted_words(curl("-d", "k=v", base + "/post"))
    expect(words, [b"body", b"message", b"method", b"proto", b"uri"], "the keys of a POST")
    expect(body, b"k=v", "the body of a POST")
    # The routine's bytes, then the close: nothing else is written.
    response, closed = raw_exchange(port, b"GET /a HTTP/1.1\r\nHost: x\r\n\r\n")
    expect(closed, True, "the connection closed after the routine's answer")
    head, _, body = response.partition(b"\r\n\r\n")
    expect(head, b"HTTP/1.1 200 OK\r\nContent-Length: %d" % len(body), "the head of the routine's answer")
    expect(sorted(body.split()), [b"message", b"method", b"proto", b"uri"], "the body of the routine's answer")


def check_requests_release(base):
    """Each request's dictionary lives only as long as the routine keeps it."""
    before = int(curl(base + "/mem"))
    for _ in range(200):
        curl(base + "/a?x=1")
    grown = int(curl(base + "/mem")) - before
    expect(grown < 20000, True, "memory grown by %d bytes over 200 requests" % grown)


def check_limits(base):
    expect(status_of(curl("-i", "-X", "DELETE", base + "/big.bin")), 405, "DELETE on a file")
    expect(status_of(curl("-i", "-H", "X-Big: " + "a" * 9216, base + "/big.bin")), 431, "9 KiB of headers")
    big = os.path.join(tempfile.gettempdir(), "web_peers_2m_%d" % os.getpid())
    open(big, "wb").write(b"\0" * (2 << 20))
    try:
        expect(status_of(curl("-i", "--data-binary", "@" + big, base + "/post")), 413, "a body of 2 MiB")
    finally:
        os.unlink(big)


def case_server():
    site = Site()
    try:
        program, port = site.run()
        base = "http://127.0.0.1:%d" % port
        try:
            check_static_file(site, base)
            check_rules(site, port, base)
            check_routine(base, port)
            check_requests_release(base)
            check_limits(base)
            check_kept_connection(port)
            check_connection_limit(port)
        finally:
            out, _ = site.stop(program, port)
        if "bind from 127.0.0.1:%d.\n1\n" % port not in out:
            raise CaseError("OPEN did not answer 1: %r" % out)
    finally:
        shutil.rmtree(site.top)


def case_listing():
    site = Site()
    try:
        program, port = site.run("yes")
        page = curl("http://127.0.0.1:%d/dir/" % port)
        site.stop(program, port)
        expect(b"&lt;b&gt;&amp;.txt" in page, True, "the escaped name in the listing %r" % page)
        expect(b"<b>&" in page, False, "the name unescaped in the listing")
    finally:
        shutil.rmtree(site.top)


def case_https():
    folder = tempfile.mkdtemp(prefix="web_https_")
    try:
        script = os.path.join(folder, "main.bas")
        open(script, "w").write('srv = make_web()\nDEF r(q)\nENDDEF\nPRINT OPEN(srv, "https://127.0.0.1:%d", CALL(r));\n'
                                % free_port())
        done = subprocess.run([WEB_HOST, "main.bas"], cwd=folder, capture_output=True, timeout=WAIT * 2, env=ENV)
        err = done.stderr.decode(errors="replace")
        out = done.stdout.decode(errors="replace")
        expect("Web server: https is not supported." in err, True, "the https refusal on stderr %r" % err)
        expect("Message: Invalid operation." in out + err, True, "the refused OPEN in %r" % (out + err))
    finally:
        shutil.rmtree(folder)


def case_send_outside():
    """SEND on a WEB value answers only the request its routine is given."""
    folder = tempfile.mkdtemp(prefix="web_send_")
    try:
        open(os.path.join(folder, "main.bas"), "w").write(
            'srv = make_web()\nDEF r(q)\nENDDEF\nPRINT OPEN(srv, "127.0.0.1:%d", CALL(r));\nSEND(srv, "x")\n' % free_port())
        done = subprocess.run([WEB_HOST, "main.bas"], cwd=folder, capture_output=True, timeout=WAIT * 2, env=ENV)
        out = done.stdout.decode(errors="replace")
        expect("1\nError:" in out and "Message: Invalid operation." in out, True, "SEND outside the routine: %r" % out)
    finally:
        shutil.rmtree(folder)


# --- WebSocket ------------------------------------------------------------

def ws_script(name, lines):
    return Program(LMRUN, os.path.join(SCRIPTS, name + ".bas"), lines, SCRIPTS)


async def ws_connect(port, path="/"):
    deadline = time.monotonic() + WAIT
    while True:
        try:
            return await websockets.connect("ws://127.0.0.1:%d%s" % (port, path), max_size=None,
                                            open_timeout=WAIT)
        except OSError:
            if time.monotonic() > deadline:
                raise CaseError("no WebSocket server on %d" % port)
            await asyncio.sleep(0.05)


async def recv(ws):
    return await asyncio.wait_for(ws.recv(), WAIT)


async def echo_exchange(port):
    ws = await ws_connect(port, "/any")
    await ws.send("hello")
    expect(await recv(ws), "re:hello", "the echo of a text message")
    await ws.send("x" * 40000)
    await ws.send("after")
    expect(await recv(ws), "re:after", "the echo after a 40,000-byte message, which is dropped")
    try:
        await ws.send("y" * (2 << 20))
        await recv(ws)
        raise CaseError("a 2 MiB message was answered")
    except websockets.ConnectionClosed as closed:
        expect(closed.rcvd.code if closed.rcvd else None, 1009, "the close code after 2 MiB")
    ws = await ws_connect(port)
    await ws.send("stop")
    expect(await recv(ws), "re:stop", "the last echo")
    await ws.close()


def case_ws_echo():
    port = free_port()
    script = ws_script("ws_echo", [port, "string"])
    asyncio.run(echo_exchange(port))
    out, _ = script.finish()
    if "got 5\n" not in out or "got 40000" in out:
        raise CaseError("what the script received: %r" % out)


async def json_exchange(port):
    ws = await ws_connect(port)
    await ws.send('{"k":[1,2]}')
    answer = await recv(ws)
    expect(isinstance(answer, str), True, "a JSON value is sent as a text message")
    expect(answer, '{"k":[1,2]}', "the JSON value sent back")
    await ws.close()


def case_ws_json():
    port = free_port()
    script = ws_script("ws_echo", [port, "json"])
    asyncio.run(json_exchange(port))
    script.proc.kill()
    script.proc.communicate()


async def broadcast_exchange(port):
    clients = []
    for _ in range(3):
        clients.append(await ws_connect(port))
        expect(await recv(clients[-1]), "welcome", "the welcome written before the handshake")
    # A peer that stops half-way through its handshake.
    raw = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
    raw.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\n")
    await asyncio.sleep(0.3)
    await clients[1].send("to all")
    for i in (0, 2):
        expect(await recv(clients[i]), "to all", "client %d's copy" % i)
    try:
        extra = await asyncio.wait_for(clients[1].recv(), 0.5)
    except asyncio.TimeoutError:
        extra = None
    expect(extra, None, "the sender's copy")
    raw.settimeout(0.5)
    try:
        early = raw.recv(100)
    except socket.timeout:
        early = b""
    expect(early, b"", "bytes to a peer still in its handshake")
    plain, closed = raw_exchange(port, b"GET / HTTP/1.1\r\nHost: x\r\n\r\n")
    expect(plain.startswith(b"HTTP/1.1 400 Bad Request\r\n") and closed, True, "a request that is no upgrade: %r" % plain)
    await clients[0].send("close")
    raw.close()
    for c in clients:
        await c.close()


def case_ws_broadcast():
    port = free_port()
    script = ws_script("ws_broadcast", [port])
    asyncio.run(broadcast_exchange(port))
    script.finish()


def case_ws_connect():
    got = {}

    async def handler(ws):
        got["path"] = ws.path
        await ws.send("hello from python")
        got["answer"] = await asyncio.wait_for(ws.recv(), WAIT)

    async def serve():
        async with websockets.serve(handler, "127.0.0.1", 0) as server:
            port = server.sockets[0].getsockname()[1]
            script = ws_script("ws_connect", [port])
            loop = asyncio.get_running_loop()
            return await loop.run_in_executor(None, script.finish)

    out, _ = asyncio.run(serve())
    expect(got.get("path"), "/path?x=1", "the path the script asked for")
    expect(got.get("answer"), "text back", "the script's text, as text without a NUL")
    if "server said: hello from python" not in out:
        raise CaseError("what the script printed: %r" % out)


# --- web_request ----------------------------------------------------------

class EchoHandler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, body):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/big":
            return self.answer(b"b" * 100000)
        if self.path == "/zero":
            return self.answer(b"abc\0def")
        if self.path == "/quiet":
            return self.answer(b"NOT-FOR-STDOUT")
        headers = " ".join("%s=%s" % (k, self.headers[k]) for k in ("X-A", "X-B") if self.headers[k])
        self.answer(("GET " + headers).encode())

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        self.answer(b"POST " + self.rfile.read(length))


def make_certificate(folder):
    key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "1", "-subj", "/CN=127.0.0.1"], check=True, capture_output=True, timeout=WAIT * 3)
    return key, cert


def serve_in_background(server):
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return thread


def case_web_request():
    folder = tempfile.mkdtemp(prefix="web_request_")
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), EchoHandler)
    tls = http.server.ThreadingHTTPServer(("127.0.0.1", 0), EchoHandler)
    try:
        key, cert = make_certificate(folder)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        tls.socket = context.wrap_socket(tls.socket, server_side=True)
        serve_in_background(plain)
        serve_in_background(tls)
        script = Program(LMRUN, os.path.join(SCRIPTS, "web_request.bas"),
                         [plain.server_address[1], tls.server_address[1]], folder)
        out, err = script.finish()
    finally:
        plain.shutdown()
        tls.shutdown()
        shutil.rmtree(folder)
    lines = [line for line in out.splitlines() if "fiber:" not in line]
    expect(lines, ["big 100000", "zero [abc]", "POST one", "POST two", "GET X-A=one X-B=two", "GET ", "put []",
                   "file []", "tls []"], "what the script printed")
    expect("NOT-FOR-STDOUT" in out, False, "a body of another method on standard output")
    for line in ("CURL failed: Unsupported protocol", "CURL failed: SSL peer certificate or SSH remote key was not OK"):
        if line not in err:
            raise CaseError("%r missing from stderr %r" % (line, err))


CASES = {
    "server": case_server,
    "listing": case_listing,
    "https": case_https,
    "send_outside": case_send_outside,
    "ws_echo": case_ws_echo,
    "ws_json": case_ws_json,
    "ws_broadcast": case_ws_broadcast,
    "ws_connect": case_ws_connect,
    "web_request": case_web_request,
}


def main():
    failed = 0
    chosen = sys.argv[4:] or list(CASES)
    for name in chosen:
        try:
            CASES[name]()
        except (CaseError, AssertionError, OSError, subprocess.SubprocessError, asyncio.TimeoutError,
                websockets.WebSocketException) as problem:
            failed += 1
            print("FAIL %s: %s: %s" % (name, type(problem).__name__, problem))
    print("%d passed, %d failed" % (len(chosen) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
