#!/usr/bin/env python3
"""One caller's download through the front door on a loopback telnet line.

Usage: xfer_call.py QOVNODE NODE_DIR DEST_DIR NAME

Listens on a loopback port, starts QOVNODE in NODE_DIR on the accepted
socket (as inetd would), logs on as LOAD C1 with password PW, asks the
transfer door for NAME by ZMODEM and hands the line to the real rz in
DEST_DIR, telnet decoded one way and IAC escaped the other. Waits for the
door's word that the download is complete, then hangs up and waits for the
front door to end, so that its CPU time is counted with this process's.
Exits 0 only when rz and the door both report success.
"""
import os
import select
import socket
import subprocess
import sys

IAC = 255
# Echo and suppress go-ahead taken, binary both ways, no window size.
AGREEMENT = bytes([IAC, 253, 1, IAC, 253, 3, IAC, 251, 3, IAC, 251, 0, IAC, 253, 0, IAC, 252, 31])


class Decoder:
    def __init__(self):
        self.state = 0

    def feed(self, data):
        out = bytearray()
        for b in data:
            s = self.state
            if s == 0:
                if b == IAC:
                    self.state = 1
                else:
                    out.append(b)
            elif s == 1:
                if b == IAC:
                    out.append(b)
                    self.state = 0
                elif 251 <= b <= 254:
                    self.state = 2
                elif b == 250:
                    self.state = 3
                else:
                    self.state = 0
            elif s == 2:
                self.state = 0
            elif s == 3:
                if b == IAC:
                    self.state = 4
            else:
                self.state = 0 if b == 240 else 3
        return bytes(out)


def main():
    qovnode, node_dir, dest, name = sys.argv[1:5]
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    caller = socket.create_connection(listener.getsockname())
    line, _ = listener.accept()
    listener.close()
    node = subprocess.Popen([qovnode], cwd=node_dir, stdin=line, stdout=line,
                            stderr=subprocess.DEVNULL, env={"PATH": "/usr/bin:/bin"})
    line.close()
    caller.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    decoder = Decoder()
    text = bytearray()

    def wait_for(marker):
        while marker not in text:
            chunk = caller.recv(65536)
            if not chunk:
                sys.exit("the front door hung up before " + marker.decode())
            text.extend(decoder.feed(chunk))
        del text[:text.index(marker) + len(marker)]

    caller.sendall(AGREEMENT)
    wait_for(b"\x1b[6n")
    caller.sendall(b"\x1b[1;2R")
    for marker, answer in ((b"ANSI colours? [Y/n] ", b"n"), (b"Your first name: ", b"load\r"),
                           (b"Your last name: ", b"c1\r"), (b"Password: ", b"PW\r"),
                           (b"T - Transfer files", b"T"), (b"TRANSFER:", b"D"),
                           (b"allowed): ", name.encode() + b"\r"), (b"[Z]: ", b"Z"),
                           (b"Y/N", b"Y")):
        wait_for(marker)
        caller.sendall(answer)
    wait_for(b"Ctrl-X cancels.")

    rz = subprocess.Popen(["rz", "--binary", "--overwrite", "--keep-uppercase"], cwd=dest,
                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    to_rz = rz.stdin.fileno()
    from_rz = rz.stdout.fileno()
    # A sender may end its session with its ZFIN header and no "OO": the
    # client gives rz the "OO" itself once the door's text follows.
    pending = bytes(text)
    text.clear()
    tail = b""
    zfin = False
    closed = False
    rz_open = True
    while rz_open:
        if pending and not closed:
            if not zfin:
                at = (tail + pending).find(b"\x18B08")
                if at >= 0:
                    zfin = True
                    start = max(at - len(tail), 0)
                    stop = pending.find(b"\x8a", start)
                    if stop < 0:
                        stop = pending.find(b"\n", start)
                    if stop < 0:
                        os.write(to_rz, pending)
                        pending = b""
                    else:
                        os.write(to_rz, pending[:stop + 1])
                        pending = pending[stop + 1:]
                else:
                    tail = (tail + pending)[-4:]
                    os.write(to_rz, pending)
                    pending = b""
            if zfin and pending:
                if not pending.startswith(b"OO"):
                    os.write(to_rz, b"OO")
                    text.extend(pending)
                else:
                    os.write(to_rz, b"OO")
                    text.extend(pending[2:])
                pending = b""
                closed = True
        elif pending:
            text.extend(pending)
            pending = b""
        ready, _, _ = select.select([caller, from_rz], [], [])
        if from_rz in ready:
            data = os.read(from_rz, 65536)
            if not data:
                rz_open = False
            else:
                caller.sendall(data.replace(b"\xff", b"\xff\xff"))
        if caller in ready:
            chunk = caller.recv(65536)
            if not chunk:
                break
            pending += decoder.feed(chunk)
    try:
        rz.stdin.close()
    except OSError:
        pass
    status = rz.wait()
    wait_for(b"The download is complete.")
    caller.close()
    node.wait()
    sys.exit(0 if status == 0 else 1)


if __name__ == "__main__":
    main()
