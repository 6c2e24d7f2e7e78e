#!/usr/bin/env python3
"""Many telnet callers at once against a qovnode line on a loopback port.

Each caller answers the character-set question, logs on, types its name
key by key (timing each key until its echo comes back), opens the file
finder with one hot key, types a search key by key, waits for the result,
leaves the finder and hangs up. While every caller sits in the shell the
memory of the board's processes is taken. Prints one line of figures and
exits 1 when any call failed or any key was lost.

Usage: node_calls.py PORT CALLS SUPERVISOR_PID
"""
import os
import socket
import statistics
import sys
import threading
import time

TIMEOUT = 60.0


class Call:
    def __init__(self, port, number):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
        self.sock.settimeout(TIMEOUT)
        self.out = b""
        self.number = number
        self.latencies = []

    def read_until(self, marker, start=0):
        deadline = time.monotonic() + TIMEOUT
        while marker not in self.out[start:]:
            if time.monotonic() > deadline:
                raise RuntimeError("no %r in call %d" % (marker, self.number))
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("call %d ended before %r" % (self.number, marker))
            self.out += chunk
        return self.out.index(marker, start) + len(marker)

    def send(self, data):
        self.sock.sendall(data)

    # One key at a time; each must come back as its echo.
    def type_echoed(self, text):
        for ch in text.encode():
            start = len(self.out)
            sent = time.monotonic()
            self.send(bytes([ch]))
            self.read_until(bytes([ch]), start)
            self.latencies.append(time.monotonic() - sent)


def run_call(port, number, in_shell, leave, results):
    try:
        c = Call(port, number)
        c.read_until(b"\x1b[6n")
        c.send(b"\x1b[1;2R")
        c.read_until(b"[Y/n] ")
        c.send(b"n")
        at = c.read_until(b"first name: ")
        c.type_echoed("load")
        c.send(b"\r")
        c.read_until(b"last name: ", at)
        c.type_echoed("c%d" % number)
        c.send(b"\r")
        c.read_until(b"Password: ")
        c.send(b"pw\r")
        at = c.read_until(b"Select:")
        in_shell.wait_one()
        leave.wait(TIMEOUT)
        c.send(b"F")
        at = c.read_until(b"(Q)uit:", at)
        c.send(b"S")
        at = c.read_until(b"Search string", at)
        c.type_echoed("chess")
        c.send(b"\r")
        at = c.read_until(b"A game of kings", at)
        c.send(b"Q")
        c.read_until(b"Select:", at)
        c.sock.close()
        results[number] = c.latencies
    except Exception as e:  # noqa: BLE001 - every failure is one failed call
        results[number] = e
        in_shell.wait_one()


class Countdown:
    def __init__(self, n):
        self.n = n
        self.lock = threading.Lock()
        self.done = threading.Event()

    def wait_one(self):
        with self.lock:
            self.n -= 1
            if self.n <= 0:
                self.done.set()


def descendants(root):
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(ppid, []).append(int(name))
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        for child in children.get(pid, []):
            out.append(child)
            todo.append(child)
    return out


# Proportional memory (shared pages split among their users) in kB.
def pss_kb(pid):
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def main():
    port, calls, supervisor = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    in_shell, leave = Countdown(calls), threading.Event()
    results = {}
    threads = [threading.Thread(target=run_call, args=(port, n + 1, in_shell, leave, results))
               for n in range(calls)]
    started = time.monotonic()
    for t in threads:
        t.start()
    in_shell.done.wait(TIMEOUT * 2)
    memory = sum(pss_kb(pid) for pid in descendants(supervisor))
    leave.set()
    for t in threads:
        t.join(TIMEOUT * 3)
    took = time.monotonic() - started
    failed = [r for r in results.values() if isinstance(r, Exception)]
    failed += [None] * (calls - len(results))
    latencies = sorted(x for r in results.values() if not isinstance(r, Exception) for x in r)
    if latencies:
        median = statistics.median(latencies) * 1000
        p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))] * 1000
    else:
        median = p99 = float("nan")
    print("%d calls at once in %.1f s: %d failed; %d keys echoed, median %.1f ms, p99 %.1f ms; "
          "memory per node %d kB (PSS of the node, shell and door)"
          % (calls, took, len(failed), len(latencies), median, p99, memory // max(calls, 1)))
    for f in failed[:3]:
        print("  %s" % f)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
