"""A local HTTP/1.0 server for the network tests: listens on the loopback address of the family
given (4 or 6) on a free port, prints the port, records every request raw (one JSON record a
line in requests.log of the folder given) and answers by path. It ends with the test process
that started it."""
import ctypes
import hashlib
import http.server
import json
import os
import socket
import sys
import threading
import signal
import urllib.parse

folder = sys.argv[1]
family = sys.argv[2] if len(sys.argv) > 2 else "4"
log_lock = threading.Lock()


class Recorder:
    """Reads through the socket file and keeps every byte read."""

    def __init__(self, inner):
        self.inner = inner
        self.data = bytearray()

    def readline(self, *args):
        line = self.inner.readline(*args)
        self.data += line
        return line

    def read(self, *args):
        chunk = self.inner.read(*args)
        self.data += chunk
        return chunk

    def __getattr__(self, name):
        return getattr(self.inner, name)


def reply_file(name):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def setup(self):
        super().setup()
        self.rfile = Recorder(self.rfile)

    def log_message(self, *args):
        pass

    def record(self, body):
        entry = {"head": self.rfile.data.decode("latin-1"), "body": body.decode("latin-1")}
        with log_lock, open(os.path.join(folder, "requests.log"), "a") as f:
            f.write(json.dumps(entry) + "\n")

    def send_raw(self, data):
        self.wfile.write(data)
        self.wfile.flush()

    def hold_until_client_leaves(self):
        """Sends nothing more until the client closes the connection (after its time-out)."""
        try:
            while self.connection.recv(4096):
                pass
        except OSError:
            pass

    def answer(self, status, body, headers=(), length=True):
        head = "HTTP/1.0 %d Reason\r\n" % status
        for name, value in headers:
            head += "%s: %s\r\n" % (name, value)
        if length:
            head += "Content-Length: %d\r\n" % len(body)
        self.send_raw(head.encode("latin-1") + b"\r\n" + body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        self.record(body)
        path = self.path.split("?")[0]
        port = self.server.server_address[1]
        if path.startswith("/echo") or path == "/a/next.php":
            self.answer(200, self.rfile.data)
        elif path == "/a/b.php":
            self.answer(302, b"moved", [("Location", "next.php")])
        elif path == "/absolute":
            self.answer(301, b"", [("Location", "http://%s:%d/echo" % (self.headers.get("Host").rsplit(":", 1)[0], port))])
        elif path == "/elsewhere":
            self.answer(302, b"", [("Location", "http://127.0.0.2:%d/echo" % port)])
        elif path == "/otherport":
            self.answer(302, b"", [("Location", "http://127.0.0.1:%d/echo" % (port + 1 if port < 65535 else port - 1))])
        elif path == "/secure":
            self.answer(302, b"", [("Location", "https://127.0.0.1:%d/echo" % port)])
        elif path == "/headers":
            self.send_raw(b"HTTP/1.0 200 OK\nX-Spaced :  inner  value \ncontent-length: 12\n\nhello world!")
        elif path == "/nolength":
            self.answer(200, b"until the server closes", length=False)
        elif path == "/short":
            self.send_raw(b"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + b"x" * 40)
        elif path == "/statusonly":
            self.send_raw(b"HTTP/1.0 200 OK\r\n")
        elif path == "/notfound":
            self.answer(404, b"missing")
        elif path == "/slow":
            self.send_raw(b"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n")
            self.hold_until_client_leaves()
        elif path == "/silent":
            self.hold_until_client_leaves()
        elif path == "/halfhead":
            self.send_raw(b"HTTP/1.0 200 OK\r\nX-First: 1\r\n")
            self.hold_until_client_leaves()
        elif path.startswith("/chain/"):
            left = int(path[len("/chain/"):])
            if left == 0:
                self.answer(200, b"end of the chain")
            else:
                self.answer(302, b"", [("Location", "/chain/%d" % (left - 1)), ("X-Step", str(left))])
        elif path == "/md5":
            fields = urllib.parse.parse_qs(body.decode("ascii"), keep_blank_values=True)
            text = fields["text"][0].encode("utf-8")
            ok = hashlib.md5(text).hexdigest().upper() == fields["md5"][0]
            self.answer(200, b"OK" if ok else b"BAD")
        elif path.endswith("/submitnoteprog.php"):
            self.answer_note(body)
        else:
            fields = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True)
            name = fields.get("cmd", ["none"])[0] + ".reply"
            data = reply_file(name)
            if data is None:
                self.answer(500, b"no reply prepared")
            else:
                self.send_raw(data)

    def answer_note(self, body):
        """A contact note: the fields must come in the note's order with the hash of the check text
        in "note.check", subject and e-mail; then the status in "note.status" (200 without one)
        with the body in "note.reply" (empty without one). With a file "note.stall" the server
        answers nothing and holds the connection until the client leaves."""
        if reply_file("note.stall") is not None:
            self.hold_until_client_leaves()
            return
        fields = urllib.parse.parse_qsl(body.decode("ascii"), keep_blank_values=True, encoding="utf-8")
        names = [name for name, _ in fields]
        values = dict(fields)
        check = (reply_file("note.check") or b"").decode("utf-8")
        digest = hashlib.md5((check + values.get("subject", "") + values.get("email", "")).encode("latin-1"))
        if names[:4] != ["email", "text", "subject", "hash"] or values["hash"] != digest.hexdigest().upper():
            self.answer(200, b"wrong fields or hash: " + ",".join(names).encode("ascii"))
            return
        status = int((reply_file("note.status") or b"200").decode("ascii"))
        self.answer(status, reply_file("note.reply") or b"")

    do_GET = handle_any
    do_POST = handle_any


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    address_family = socket.AF_INET6 if family == "6" else socket.AF_INET


server = Server(("::1" if family == "6" else "127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
# The server ends when the test process that started it ends, however that happens.
ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
server.serve_forever()
