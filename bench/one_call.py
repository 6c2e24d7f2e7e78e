#!/usr/bin/env python3
"""One caller's whole call through the front door on a socket, against the
same keys to a program on a pty that writes the same bytes.

The call: the character-set answer, no colour, first and last name,
password, the shell's menu, F to the file finder's prompt, Q back to the
menu, G to log off; each step waits for the end of the screen it brings.
The first call through the front door records what it wrote at each step
into SCRIPT for the pty program; then ROUNDS calls go to each by turns,
each timed from the connect to the end of the call. Prints the median
times, the median ratio and the cores the run had, and exits 1 when a call
failed, or (with GOAL) when the median ratio is above GOAL.

Usage: one_call.py NODE_PORT PTY_PORT SCRIPT ROUNDS [GOAL]
"""
import os
import socket
import statistics
import struct
import sys
import time

TIMEOUT = 30.0

# (keys sent, what ends the screen they bring); the last step ends the call.
STEPS = [
    (b"", b"\x1b[6n"),
    (b"\x1b[1;2R", b"[Y/n] "),
    (b"n", b"first name: "),
    (b"load\r", b"last name: "),
    (b"c1\r", b"Password: "),
    (b"pw\r", b"Select:"),
    (b"F", b"(Q)uit:"),
    (b"Q", b"Select:"),
    (b"G", None),
]


def call(port):
    """Makes one call; returns its seconds and the bytes of each step."""
    started = time.monotonic()
    sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    out, pieces, seen = b"", [], 0
    for keys, marker in STEPS:
        if keys:
            sock.sendall(keys)
        while True:
            if marker is not None and marker in out[seen:]:
                break
            chunk = sock.recv(65536)
            if not chunk:
                if marker is None:
                    break
                raise RuntimeError("the call ended before %r" % marker)
            out += chunk
        end = len(out) if marker is None else out.index(marker, seen) + len(marker)
        pieces.append(out[seen:end])
        seen = end
    sock.close()
    return time.monotonic() - started, pieces


def main():
    node_port, pty_port, script = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rounds = int(sys.argv[4])
    goal = float(sys.argv[5]) if len(sys.argv) > 5 else None
    _, pieces = call(node_port)
    with open(script, "wb") as f:
        for (keys, _), piece in zip(STEPS, pieces):
            f.write(struct.pack("<II", len(keys), len(piece)) + piece)
    node, pty, ratios = [], [], []
    for _ in range(rounds):
        n, got = call(node_port)
        p, replayed = call(pty_port)
        if b"".join(replayed) != b"".join(pieces):
            raise RuntimeError("the pty program wrote other bytes than the front door")
        node.append(n)
        pty.append(p)
        ratios.append(n / p)
    ratio = statistics.median(ratios)
    print("one call %.1f ms through the front door, %.1f ms over the pty, ratio %.2f "
          "(spread %.2f), %d bytes, %d rounds, %d cores"
          % (statistics.median(node) * 1000, statistics.median(pty) * 1000, ratio,
             max(ratios) - min(ratios), len(b"".join(pieces)), rounds,
             len(os.sched_getaffinity(0))))
    return 1 if goal is not None and ratio > goal else 0


if __name__ == "__main__":
    sys.exit(main())
