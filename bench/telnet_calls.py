#!/usr/bin/env python3
"""Callers on telnet lines to the front door, against the same keys through
telnetd to a program that writes the same bytes.

Each call sends the keys of its steps one step at a time and waits for the
end of the screen each brings; the last step of a whole call ends with the
line. The caller acts as a plain telnet client: it takes the server's echo
and suppressed go-ahead, refuses every other option, sends RETURN as CR NUL
and reads the line telnet decoded. The first call through the front door
records what it wrote at each step (decoded) into SCRIPT, for the program
that telnetd runs (bench/pty_replay.c); then ROUNDS rounds go to each side
by turns, each round CALLERS calls at once, timed from the first connect to
the end of the last call. Every call of the baseline must show the bytes the
front door showed.

Prints the median times, the median ratio, the median time of each step on
either side, the cores the run had and the load; exits 1 when a call
failed, or (with GOAL) when the median ratio is above GOAL.

Usage: telnet_calls.py STEPS NODE_PORT[,PID] TELNETD_PORT[,PID] SCRIPT CALLERS ROUNDS [GOAL]
PID: the line server's; each side's round waits until the calls both
servers started before have ended (polling, outside the times).
STEPS: "call" (logon, the file finder's prompt, the menu, log-off), "menu"
(the whole logon, to the menu) or "logon" (up to the logon's first
question, the colour question).
"""
import os
import selectors
import socket
import statistics
import struct
import sys
import time

TIMEOUT = 60.0
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA = 1, 3

# (keys as the program reads them, what ends the screen they bring); None:
# the line's end.
LOGON = [
    (b"", b"\x1b[6n"),
    (b"\x1b[1;2R", b"[Y/n] "),
]
CALL = LOGON + [
    (b"n", b"first name: "),
    (b"load\r", b"last name: "),
    (b"c1\r", b"Password: "),
    (b"pw\r", b"Select:"),
    (b"F", b"(Q)uit:"),
    (b"Q", b"Select:"),
    (b"G", None),
]
# The whole logon, to the menu.
MENU = CALL[:6]
STEP_NAMES = ["connect", "probe", "colour", "first", "last", "password", "F", "Q", "G"]


class Telnet:
    """The caller's end of a telnet line: decodes what comes, answers options."""

    def __init__(self):
        self.state = 0
        self.cmd = 0
        self.cr = False
        self.agreed = set()   # (side, option) taken
        self.refused = set()  # (side, option) refused once already

    def encode(self, keys):
        return keys.replace(b"\xff", b"\xff\xff").replace(b"\r", b"\r\0")

    def option(self, cmd, opt, reply):
        side = "us" if cmd in (DO, DONT) else "him"
        if cmd in (DO, WILL):
            take = (side, opt) in {("him", ECHO), ("him", SGA), ("us", SGA)}
            if take:
                if (side, opt) not in self.agreed:
                    self.agreed.add((side, opt))
                    reply += bytes([IAC, WILL if side == "us" else DO, opt])
            elif (side, opt) not in self.refused:
                self.refused.add((side, opt))
                reply += bytes([IAC, WONT if side == "us" else DONT, opt])
        elif (side, opt) in self.agreed:
            self.agreed.discard((side, opt))
            reply += bytes([IAC, WONT if side == "us" else DONT, opt])

    def feed(self, data):
        """Returns the decoded data and the answers to send."""
        out, reply = bytearray(), bytearray()
        for b in data:
            s = self.state
            if s == 0:
                if b == IAC:
                    self.state = 1
                elif self.cr and b == 0:
                    self.cr = False
                else:
                    self.cr = b == 13
                    out.append(b)
            elif s == 1:
                if b == IAC:
                    out.append(b)
                    self.cr = False
                    self.state = 0
                elif DONT >= b >= WILL:
                    self.cmd, self.state = b, 2
                elif b == SB:
                    self.state = 3
                else:
                    self.state = 0
            elif s == 2:
                self.option(self.cmd, b, reply)
                self.state = 0
            elif s == 3:
                if b == IAC:
                    self.state = 4
            else:
                self.state = 0 if b == SE else 3
        return bytes(out), bytes(reply)


class Call:
    def __init__(self, port, steps):
        self.steps = steps
        self.sock = socket.socket()
        self.sock.setblocking(False)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.sock.connect_ex(("127.0.0.1", port))
        self.telnet = Telnet()
        self.out = b""
        self.seen = 0
        self.step = 0
        self.pieces = []
        self.marks = [time.monotonic()]
        self.done = False

    def fileno(self):
        return self.sock.fileno()

    def _advance(self):
        while self.step < len(self.steps):
            marker = self.steps[self.step][1]
            if marker is None or marker not in self.out[self.seen:]:
                return
            end = self.out.index(marker, self.seen) + len(marker)
            self.pieces.append(self.out[self.seen:end])
            self.seen = end
            self.marks.append(time.monotonic())
            self.step += 1
            if self.step == len(self.steps):
                self.finish()
                return
            keys = self.steps[self.step][0]
            if keys:
                self.sock.setblocking(True)
                self.sock.sendall(self.telnet.encode(keys))
                self.sock.setblocking(False)

    def readable(self):
        try:
            chunk = self.sock.recv(65536)
        except (BlockingIOError, InterruptedError):
            return
        if not chunk:
            if self.steps[self.step][1] is not None:
                raise RuntimeError("the call ended before %r" % self.steps[self.step][1])
            self.pieces.append(self.out[self.seen:])
            self.marks.append(time.monotonic())
            self.step += 1
            self.finish()
            return
        data, reply = self.telnet.feed(chunk)
        if reply:
            self.sock.setblocking(True)
            self.sock.sendall(reply)
            self.sock.setblocking(False)
        self.out += data
        self._advance()

    def finish(self):
        self.done = True
        self.sock.close()


def run_calls(port, steps, callers):
    """Makes the calls at once; returns the seconds of all and the calls."""
    started = time.monotonic()
    sel = selectors.DefaultSelector()
    calls = []
    for _ in range(callers):
        c = Call(port, steps)
        calls.append(c)
        sel.register(c, selectors.EVENT_READ)
    left = callers
    deadline = started + TIMEOUT
    while left:
        events = sel.select(max(0.0, deadline - time.monotonic()))
        if not events:
            raise RuntimeError("%d calls still waiting after %d s" % (left, TIMEOUT))
        for key, _ in events:
            c = key.fileobj
            c.readable()
            if c.done:
                sel.unregister(c)
                left -= 1
    sel.close()
    return time.monotonic() - started, calls


def children(pid):
    found = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        found.append(int(name))
            except (OSError, ValueError, IndexError):
                pass
    return found


def wait_ended(server):
    """Waits until every call the line server started has ended."""
    deadline = time.monotonic() + TIMEOUT
    while server and children(server):
        if time.monotonic() > deadline:
            raise RuntimeError("calls of the line server %d did not end" % server)
        time.sleep(0.01)


def line(arg):
    port, _, pid = arg.partition(",")
    return int(port), int(pid) if pid else 0


def main():
    which, script = sys.argv[1], sys.argv[4]
    (node_port, node_server), (telnetd_port, telnetd_server) = line(sys.argv[2]), line(sys.argv[3])
    callers, rounds = int(sys.argv[5]), int(sys.argv[6])
    goal = float(sys.argv[7]) if len(sys.argv) > 7 else None
    steps = {"call": CALL, "menu": MENU}.get(which, LOGON)
    _, (first,) = run_calls(node_port, steps, 1)
    with open(script, "wb") as f:
        for (keys, _), piece in zip(steps, first.pieces):
            f.write(struct.pack("<II", len(keys), len(piece)) + piece)
    want = b"".join(first.pieces)
    # telnetd drops what its program wrote last when the program ends at
    # once, so the program waits for the hang-up, and the baseline's call
    # ends when the last byte the front door wrote has come (the front
    # door's ends with its line, a little later).
    baseline_steps = steps[:-1] + [(steps[-1][0], steps[-1][1] or first.pieces[-1])]
    node, baseline, ratios, step_times, base_steps = [], [], [], [], []
    for _ in range(rounds):
        # Each side's calls run alone: the other's calls have ended.
        wait_ended(node_server)
        wait_ended(telnetd_server)
        n, calls = run_calls(node_port, steps, callers)
        for c in calls:
            step_times.append([b - a for a, b in zip(c.marks, c.marks[1:])])
        wait_ended(node_server)
        wait_ended(telnetd_server)
        b, replayed = run_calls(telnetd_port, baseline_steps, callers)
        for c in replayed:
            base_steps.append([b - a for a, b in zip(c.marks, c.marks[1:])])
            if b"".join(c.pieces) != want:
                raise RuntimeError("telnetd's program showed other bytes than the front door:\n%r\n%r"
                                   % (b"".join(c.pieces), want))
        node.append(n)
        baseline.append(b)
        ratios.append(n / b)
    ratio = statistics.median(ratios)
    steps_text = ", ".join("%s %.1f/%.1f" % (STEP_NAMES[i], statistics.median(t[i] for t in step_times) * 1000,
                                             statistics.median(t[i] for t in base_steps) * 1000)
                           for i in range(len(steps)))
    print("%d call(s) at once (%s): %.1f ms through the front door, %.1f ms through telnetd, "
          "ratio %.2f (spread %.2f), %d bytes a call, %d rounds, %d cores, load %.1f; "
          "each step, median ms, front door/telnetd: %s"
          % (callers, which, statistics.median(node) * 1000, statistics.median(baseline) * 1000, ratio,
             max(ratios) - min(ratios), len(want), rounds, len(os.sched_getaffinity(0)),
             os.getloadavg()[0], steps_text))
    return 1 if goal is not None and ratio > goal else 0


if __name__ == "__main__":
    sys.exit(main())
