# One caller's whole call (logon, the file finder's prompt, back to the menu,
# log off) through qovnode on a loopback telnet line, against the same keys
# through telnetd to a small program on its pty that writes the bytes
# qovnode wrote, step by step. Both are started on the accepted socket, as
# inetd starts them. The board is the one of the callers-at-once scenario,
# with one caller.
# shellcheck source=/dev/null
source "$top/bench/scenarios/qovnode_calls.sh"
DESCRIPTION="one call: logon, finder prompt, menu, log off, vs telnetd and the same bytes"
GOAL=1.5
STEPS=call
CALLERS=1
ROUNDS=21

calls() { echo "$CALLERS"; }

# The board's setup, kept under another name; the door as a board that
# qovboard makes has it, a link to the program with no shell script between;
# then the line server and the program telnetd runs are built.
eval "board_$(declare -f setup)"
setup() {
  board_setup
  ln -s "$BIN/qovfind3" board/doors/qovfind3
  printf '%s\r\n' "HOSTMAIN:$PWD/host" "HEAD:^X2The Load Board" \
    'D;F;Find files;doors/qovfind3 A%ANSI H%HOTKEY F%FIRST L%LAST' 'X;G;Goodbye' > board/QOVENTR3.MNU
  cc -O2 -o line_server "$top/bench/line_server.c"
  cc -O2 -o pty_replay "$top/bench/pty_replay.c"
}

TELNETD=${TELNETD:-/usr/sbin/telnetd}

# Starts a line server in directory DIR in the background: its pid in
# started_pid, its port in started_port.
start_line() {
  local name=$1 dir=$2
  shift 2
  rm -f "$WORK/$name.port"
  (cd "$dir" && exec "$WORK/line_server" "$WORK/$name.port" "$@") 2>/dev/null &
  started_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$WORK/$name.port" ] && break
    sleep 0.05
  done
  started_port=$(cat "$WORK/$name.port" 2>/dev/null)
}

report() {
  if [ ! -x "$TELNETD" ]; then
    echo "skipped: telnetd is not installed ($TELNETD)"
    [ "$SIZE" = small ] && return 0
    return 1
  fi
  local node_pid node_port telnetd_pid telnetd_port rc rounds=$ROUNDS goal=$GOAL
  [ "$SIZE" = small ] && { rounds=2; goal=; }
  start_line node "$WORK/node" "$BIN/qovnode"
  node_pid=$started_pid node_port=$started_port
  start_line telnetd "$WORK" "$TELNETD" -h -E "$WORK/pty_replay $WORK/call.script"
  telnetd_pid=$started_pid telnetd_port=$started_port
  if [ -z "$node_port" ] || [ -z "$telnetd_port" ]; then
    echo "a line server did not start"
    rc=1
  else
    python3 "$top/bench/telnet_calls.py" "$STEPS" "$node_port,$node_pid" "$telnetd_port,$telnetd_pid" "$WORK/call.script" \
      "$(calls)" "$rounds" $goal
    rc=$?
  fi
  kill "$node_pid" "$telnetd_pid" 2>/dev/null
  wait "$node_pid" "$telnetd_pid" 2>/dev/null
  return $rc
}
