#!/usr/bin/python3
"""The board's WebSocket bridge against a plain client on 127.0.0.1: a page
of another site (a foreign Origin, or none) is refused before the socket
opens and starts no call; the page's own Origin gets a call of the front
door, which learns the caller's address from REMOTE_ADDR (or, behind a proxy
on this machine, from X-Real-IP)."""
import base64
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

BRIDGE = sys.argv.pop(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Bridge(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        os.mkdir(os.path.join(cls.dir, "web"))
        with open(os.path.join(cls.dir, "web", "index.html"), "w") as f:
            f.write("page")
        # A stand-in front door: it notes that it ran and shows what it got.
        cls.door = os.path.join(cls.dir, "door.sh")
        with open(cls.door, "w") as f:
            f.write('#!/bin/sh\ntouch "$(dirname "$0")/started"\n'
                    'echo "ADDR=$REMOTE_ADDR PORT=$REMOTE_PORT DIR=$(pwd) ARGS=$*"\nread line\n')
        os.chmod(cls.door, 0o755)
        cls.port = free_port()
        cls.origin = "http://127.0.0.1:%d" % cls.port
        cls.server = subprocess.Popen(
            [BRIDGE, "--web", os.path.join(cls.dir, "web"), "--origin", cls.origin,
             "--origin", "http://localhost:%d" % cls.port, "--board", cls.dir,
             "127.0.0.1:%d" % cls.port, cls.door, "/X"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Ready once it accepts a connection.
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", cls.port)).close()
                break
            except OSError:
                if cls.server.poll() is not None or time.monotonic() > deadline:
                    raise
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        shutil.rmtree(cls.dir)

    def upgrade(self, headers):
        """The answer to a WebSocket upgrade: up to the end of the first
        data frame after a 101, or the whole refusal."""
        s = socket.create_connection(("127.0.0.1", self.port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = ("GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                   "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n"
                   "Sec-WebSocket-Protocol: binary\r\n" % (self.port, key))
        s.sendall((request + "".join(h + "\r\n" for h in headers) + "\r\n").encode())
        data = b""
        with s:
            while True:
                chunk = s.recv(4096)
                if not chunk:
                    return data
                data += chunk
                if data.startswith(b"HTTP/1.1 101") and data.endswith(b"\n") and b"ADDR=" in data:
                    return data

    def test_foreign_or_missing_origin_is_refused_and_starts_no_call(self):
        for headers in (["Origin: http://evil.example"], ["Origin: http://127.0.0.1:1"], []):
            with self.subTest(headers=headers):
                answer = self.upgrade(headers)
                self.assertTrue(answer.startswith(b"HTTP/1.1 403"), answer)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "started")))

    def test_own_origin_reaches_the_front_door_with_the_callers_address(self):
        rows = [
            (["Origin: " + self.origin], b"ADDR=127.0.0.1 PORT="),
            (["Origin: " + self.origin, "X-Real-IP: 192.0.2.7"], b"ADDR=192.0.2.7 PORT= "),
            (["Origin: " + self.origin, "X-Real-IP: 1.2.3.4; touch x"], b"ADDR=127.0.0.1 PORT="),
        ]
        for headers, shown in rows:
            with self.subTest(headers=headers):
                answer = self.upgrade(headers)
                self.assertTrue(answer.startswith(b"HTTP/1.1 101"), answer)
                self.assertIn(shown, answer)
                self.assertIn(b"DIR=" + os.path.realpath(self.dir).encode() + b" ARGS=/X", answer)


if __name__ == "__main__":
    if not shutil.which("websockify"):
        print("websockify is not installed (tools/install-deps.sh)")
        sys.exit(77)
    unittest.main()
