# Many telnet callers at once on a loopback port, each with a qovnode of its
# own behind socat: every one logs on, types its name and a file search key
# by key, searches with the finder and hangs up. Every call must succeed and
# every key come back; the figures are the key-echo latency (median and
# 99th percentile) and the memory per node while all callers sit in the
# shell.
DESCRIPTION="64 telnet callers at once: logon, finder search, hang-up"
GOAL="all calls succeed, no key lost"

calls() { if [ "$SIZE" = small ]; then echo 4; else echo 64; fi; }

setup() {
  mkdir -p host node board/doors files
  python3 - "$(calls)" "${HOTKEYS:-1}" <<'PY'
import sys
out = bytearray()
for n in range(1, int(sys.argv[1]) + 1):
    rec = bytearray(73)
    name = ("LOAD C%d" % n).encode()
    rec[0:len(name)] = name
    rec[41:43] = b"PW"
    rec[58] = 5
    rec[60] = int(sys.argv[2])  # hot keys
    out += rec
open("host/USER.HST", "wb").write(bytes(out))
PY
  printf '%s\r\n' "HOSTMAIN: $PWD/host" "BOARD: $PWD/board" "SHELL: $BIN/qoventr3" \
    "NODES: ${NODES:-$(calls)}" "IDLE: 5" > node/QOVNODE.CNF
  printf '%s\r\n' "HOSTMAIN:$PWD/host" "HEAD:^X2The Load Board" \
    'D;F;Find files;doors/find.sh A%ANSI H%HOTKEY F%FIRST L%LAST' 'X;G;Goodbye' > board/QOVENTR3.MNU
  printf '#!/bin/sh\nexec %s "$@"\n' "$BIN/qovfind3" > board/doors/find.sh
  chmod +x board/doors/find.sh
  printf 'HOSTMAIN: %s\r\n' "$PWD/host" > board/doors/QOVFIND3.CNF
  printf '%s\r\n' "$PWD/files;0;Utilities" > host/FILES.HST
  {
    for i in $(seq 1 40); do printf 'ZIP%d.ZIP          12K 01-01-95  Zipped\r\n' "$i"; done
    printf 'CHESS.ZIP         12K 01-01-95  A game of kings\r\n'
  } > files/XXXXXXXX.XXX
  # A call never runs as root: run as root, the board goes to a user of
  # its own (a number without an entry in the user database).
  if [ "$(id -u)" = 0 ]; then
    chmod 755 .
    chown -R 4242:4343 .
  fi
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits until a loopback port listens.
wait_listening() {
  for _ in $(seq 1 100); do
    grep -q ":$(printf '%04X' "$1") 00000000:0000 0A" /proc/net/tcp && return 0
    sleep 0.05
  done
  return 1
}

report() {
  command -v socat >/dev/null || { echo "socat is not installed"; return 1; }
  local port pid rc
  port=$(free_port)
  (cd node && exec socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork,backlog=128" \
     "EXEC:$BIN/qovnode,nofork") 2>/dev/null &
  pid=$!
  wait_listening "$port"
  python3 "$top/bench/node_calls.py" "$port" "$(calls)" "$pid"
  rc=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return $rc
}
