#!/bin/sh
# Puts a board online on this machine for a quick try: the front door qovnode
# behind socat on a loopback telnet port and, with --web-port, the browser
# page with its WebSocket bridge (web/qovweb, on websockify) on a port of
# its own, which starts a qovnode for each browser caller.
#
# Usage: online.sh BUILD_DIR [--board DIR] [--port N] [--web-port N] [--fresh]
# Without --board the demo board in BUILD_DIR/demo is used, made when there
# is none yet; a restart keeps it and the callers who signed up on it, and
# --fresh makes it afresh. The board gets a QOVNODE.CNF in its BBS directory
# when it has none. A port another program holds ends the script at once,
# with the reason. Runs until interrupted; both servers end with it.
#
# The demo board made here publishes no sysop's password: its sysop-capable
# accounts get random ones, kept in BUILD_DIR/demo-sysop-passwords.txt (mode
# 0600). Run as root, the board and both servers run as an unprivileged user:
# QOV_ONLINE_USER, else "qovdemo", made as a system user when missing, else
# "nobody".
set -e
if [ -z "$1" ] || [ ! -d "$1/bin" ]; then
  echo "usage: online.sh BUILD_DIR [--board DIR] [--port N] [--web-port N] [--fresh]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
shift
top=$(cd "$(dirname "$0")/.." && pwd)
board=
port=2323
web_port=
fresh=
while [ $# -gt 0 ]; do
  case "$1" in
    --board) board=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --web-port) web_port=$2; shift 2 ;;
    --fresh) fresh=yes; shift ;;
    *) echo "online.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
for tool in socat ${web_port:+websockify}; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    "$top/tools/install-deps.sh" build online
    break
  fi
done
for p in $port $web_port; do
  case $p in
    *[!0-9]* | "") echo "online.sh: a port is a number, not \"$p\"" >&2; exit 2 ;;
  esac
done

# True when something listens on the TCP port of this machine (IPv4 or
# IPv6), as the kernel's socket tables show it.
listening() {
  hex=$(printf ':%04X' "$1")
  awk -v port="$hex" '$4 == "0A" && substr($2, length($2) - 4) == port { found = 1 }
                      END { exit !found }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}
for p in $port $web_port; do
  if listening "$p"; then
    echo "online.sh: port $p is taken by another program; choose another (make online PORT=... WEB_PORT=...)" >&2
    exit 1
  fi
done

demo=
if [ -z "$board" ]; then
  demo=yes
  board=${QOV_DEMO_DIR:-$build/demo}
  if [ -n "$fresh" ] || [ ! -f "$board/.qov-demo-board" ] || [ ! -d "$board/BBS" ]; then
    QOV_DEMO_SYSOP_PASSWORDS=$build/demo-sysop-passwords.txt \
      "$top/tools/demo.sh" "$build" --setup-only >/dev/null
  else
    echo "The demo board as it was, with its callers ('make online FRESH=1' makes it afresh)"
  fi
fi
board=$(cd "$board" && pwd)
if [ -n "$web_port" ]; then
  "$top/tools/web-build.sh" "$build"
fi

cnf=$board/BBS/QOVNODE.CNF
if [ ! -f "$cnf" ]; then
  printf '%s\r\n' 'HOSTMAIN: C:\BBS' 'BOARD: C:\BBS' 'LOGDIR: C:\BBS\LOGS' 'NODES: 4' 'NEWLEVEL: 5' \
    'VERSION: KM3' 'IDLE: 10' >"$cnf"
fi

# A call never runs as root: run as root, the board and the servers belong
# to a user of their own.
as_user=
if [ "$(id -u)" = 0 ]; then
  user=${QOV_ONLINE_USER:-qovdemo}
  if ! id -u "$user" >/dev/null 2>&1; then
    if [ -n "${QOV_ONLINE_USER:-}" ] || ! useradd --system --no-create-home --home-dir /nonexistent \
         --shell /usr/sbin/nologin "$user" >/dev/null 2>&1; then
      user=nobody
    fi
  fi
  if ! id -u "$user" >/dev/null 2>&1 || [ "$(id -u "$user")" = 0 ]; then
    echo "online.sh: no unprivileged user to run the board as (QOV_ONLINE_USER=...)" >&2
    exit 1
  fi
  group=$(id -gn "$user")
  chown -R "$user:$group" "$board"
  as_user="setpriv --reuid=$user --regid=$group --init-groups --"
  for need in "$board/BBS/QOVNODE.CNF" "$build/bin/qovnode" ${web_port:+"$build/web/index.html" "$top/web/qovweb"}; do
    if ! $as_user test -r "$need"; then
      echo "online.sh: the board's user $user cannot read $need; open the directories above it to other users, or use another build directory" >&2
      exit 1
    fi
  done
  export HOME="$board"
  echo "The board runs as the user $user"
fi

export QOV_DRIVES="C=$board"
unset COMSPEC
pids=""
stop() {
  trap - EXIT INT TERM
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 0' INT TERM

# Each connection is handed to its own qovnode as the socket itself (nofork),
# so the front door speaks telnet with the caller's client.
(cd "$board/BBS" && exec $as_user socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" \
   "EXEC:$build/bin/qovnode,nofork") &
line_pid=$!
pids="$pids $line_pid"
# Online only once socat listens; if it ended instead (the port was taken
# meanwhile), say so and fail.
until listening "$port"; do
  if ! kill -0 "$line_pid" 2>/dev/null; then
    echo "online.sh: the telnet line could not listen on port $port" >&2
    exit 1
  fi
  sleep 0.1
done
echo "The board is online: telnet localhost $port"
if [ -n "$demo" ]; then
  echo "(demo board: log on as MARY JONES, password FERRY, or sign up)"
  if [ -f "$build/demo-sysop-passwords.txt" ]; then
    echo "(the sysops' passwords are in $build/demo-sysop-passwords.txt, for you alone)"
  fi
fi
if [ -n "$web_port" ]; then
  # The page's own addresses are the only Origins its WebSocket is taken from.
  (cd "$board/BBS" && exec $as_user "$top/web/qovweb" --web "$build/web" \
     --origin "http://localhost:$web_port" --origin "http://127.0.0.1:$web_port" \
     --board "$board/BBS" "127.0.0.1:$web_port" "$build/bin/qovnode") >"$build/websockify.log" 2>&1 &
  pids="$pids $!"
  echo "In a browser: http://localhost:$web_port/"
fi
wait
