#!/usr/bin/env python3
"""Key echo with many callers on one board, against telnetd with an echo
program on the same number of lines.

For every number of callers, one socat on a loopback port starts a qovnode
for each connection (the README's recipe, `nofork`, `nodelay`), and
key_load, one process with epoll, connects them all: each caller logs on,
and at the menu's prompt types keys, an "a" and a backspace by turns, each
timed until its echo is back. While all of them sit at the prompt, the
memory of the board is taken: the proportional memory (PSS) of every
process under socat (the node and the shell of each caller) divided by the
callers seated, and the CPU they use while the keys are typed, per key.
Callers beyond the board's nodes are turned away; as many
callers as got a node type on the baseline, where another socat starts
telnetd for each connection with key_echo as its login program (the
terminal in raw mode, each key echoed as the shell echoes it), with the
same keys. The load generator's own CPU is given beside each figure.

Prints a line per number of callers and exits 1 when a caller failed, or
(with --goal) when an echo or memory ratio is above 1.0, when the memory
per node grows more than a tenth from the fewest callers to the most, or
when a board of NODES nodes did not seat exactly that many of more callers.

Usage: many_callers.py BIN WORK NODES CALLERS[,CALLERS...] KEYS GAP_MS [--goal]
"""
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from node_calls import descendants, pss_kb  # noqa: E402

TELNETD = "/usr/sbin/telnetd"
LOGON = ["\\e[6n", "\\e[1;2R", "[Y/n] ", "n", "first name: ", "load\\r",
         "last name: ", "c%d\\r", "Password: ", "pw\\r", "Select: "]
BUSY = "busy. Please call again later."
PATIENCE = 120.0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listen(port, program, cwd):
    sup = subprocess.Popen(
        ["socat", "TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork,nodelay,backlog=1024" % port,
         "EXEC:%s,nofork" % program], cwd=cwd, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            break
        except OSError:
            time.sleep(0.05)
    # The probe connection's own child ends at once; it is waited for below.
    return sup


def settle(sup):
    """Waits until every process of the last load has ended."""
    deadline = time.monotonic() + PATIENCE
    while descendants(sup.pid) and time.monotonic() < deadline:
        time.sleep(0.1)
    return not descendants(sup.pid)


def stop(sup):
    settle(sup)
    sup.terminate()
    sup.wait()


def cpu_ns(pids):
    """The time the processes have run on a CPU, in nanoseconds."""
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/schedstat" % pid) as f:
                total += int(f.read().split()[0])
        except (OSError, IndexError, ValueError):
            pass
    return total


def load(work, port, sup, callers, keys, gap, script, typists=None):
    """One run of key_load; its figures and the memory per seated caller."""
    settle(sup)
    cmd = [os.path.join(work, "key_load"), "-k", str(keys), "-g", str(gap), "-b", BUSY]
    if typists is not None:
        cmd += ["-m", str(typists)]
    cmd += [str(port), str(callers)] + script
    gen = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    ready = gen.stdout.readline().split()
    if len(ready) != 3 or ready[0] != "ready":
        gen.kill()
        gen.wait()
        return None
    seated = int(ready[1])
    board = descendants(sup.pid)
    memory = sum(pss_kb(pid) for pid in board)
    cpu = cpu_ns(board)
    gen.stdin.write("go\n")
    gen.stdin.flush()
    words = gen.stdout.readline().split()
    cpu = cpu_ns(board) - cpu
    gen.stdin.write("end\n")
    gen.stdin.flush()
    gen.stdout.read()
    gen.wait()
    fig = {words[i]: words[i + 1] for i in range(0, len(words) - 1) if not words[i][0].isdigit()}
    fig["rc"] = gen.returncode
    fig["seated"] = seated
    fig["kb"] = memory / max(seated, 1)
    keys_typed = max(int(fig.get("keys", "0")), 1)
    fig["us_per_key"] = cpu / 1000.0 / keys_typed
    return fig


def show(name, f):
    return ("%s p50 %s ms p99 %s ms (%s keys), %d kB a node, %d us of CPU a key; "
            "load generator %s s CPU in %s s"
            % (name, f["p50"], f["p99"], f["keys"], f["kb"], f["us_per_key"], f["own_cpu"], f["typing"]))


def main():
    bin_dir, work, nodes = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sizes = [int(n) for n in sys.argv[4].split(",")]
    keys, gap, goal = int(sys.argv[5]), int(sys.argv[6]), "--goal" in sys.argv[7:]
    have_telnetd = os.access(TELNETD, os.X_OK)
    node_port = free_port()
    node_sup = listen(node_port, os.path.join(bin_dir, "qovnode"), os.path.join(work, "node"))
    base_sup = None
    if have_telnetd:
        base_port = free_port()
        base_sup = listen(base_port, "%s -h -E %s" % (TELNETD, os.path.join(work, "key_echo")), work)
    else:
        print("no telnetd at %s: the qovnode side only" % TELNETD)
    ok, kbs = True, []
    try:
        for n in sizes:
            node = load(work, node_port, node_sup, n, keys, gap, LOGON)
            if node is None or node["rc"] != 0:
                print("%d callers: the qovnode run failed" % n)
                ok = False
                continue
            kbs.append(node["kb"])
            line = "%d callers, %d seated, %s turned away: %s" % (n, node["seated"], node["away"],
                                                                  show("qovnode", node))
            if int(node["seated"]) != min(n, nodes) or int(node["away"]) != n - min(n, nodes):
                line += " [expected %d seated]" % min(n, nodes)
                ok = False
            if base_sup is not None:
                base = load(work, base_port, base_sup, n, keys, gap, ["Select: "], node["seated"])
                if base is None or base["rc"] != 0:
                    print(line + "; the telnetd run failed")
                    ok = False
                    continue
                r50 = float(node["p50"]) / max(float(base["p50"]), 1e-9)
                r99 = float(node["p99"]) / max(float(base["p99"]), 1e-9)
                rkb = node["kb"] / max(base["kb"], 1e-9)
                line += "; %s; ratios p50 %.2f p99 %.2f memory %.2f" % (show("telnetd", base), r50, r99, rkb)
                if goal and max(r50, r99, rkb) > 1.0:
                    line += " [goal 1.0 missed]"
                    ok = False
            print(line, flush=True)
        if goal and kbs and max(kbs) > min(kbs) * 1.1:
            print("memory per node not flat: %d to %d kB" % (min(kbs), max(kbs)))
            ok = False
    finally:
        stop(node_sup)
        if base_sup is not None:
            stop(base_sup)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
