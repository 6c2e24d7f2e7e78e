# One caller's whole call (logon, the file finder's prompt, back to the menu,
# log off) through qovnode on a loopback socket, against the same keys to a
# small program on a pty (socat's pty, as a telnet server gives its login
# program one) that writes the bytes qovnode wrote, step by step. The board
# is the one of the callers-at-once scenario, with one caller.
# shellcheck source=/dev/null
source "$top/bench/scenarios/qovnode_calls.sh"
DESCRIPTION="one call: logon, finder prompt, menu, log off, vs the same bytes over a pty"
GOAL=1.5

calls() { echo 1; }

# The board's setup, kept under another name; then the pty program is built.
eval "board_$(declare -f setup)"
setup() {
  board_setup
  cc -O2 -o pty_replay "$top/bench/pty_replay.c"
}

report() {
  command -v socat >/dev/null || { echo "socat is not installed"; return 1; }
  local node_port pty_port node_pid pty_pid rc rounds=21 goal=$GOAL
  [ "$SIZE" = small ] && { rounds=2; goal=; }
  node_port=$(free_port)
  pty_port=$(free_port)
  (cd node && exec socat "TCP-LISTEN:$node_port,bind=127.0.0.1,reuseaddr,fork,nodelay" \
     "EXEC:$BIN/qovnode,nofork") 2>/dev/null &
  node_pid=$!
  socat "TCP-LISTEN:$pty_port,bind=127.0.0.1,reuseaddr,fork,nodelay" \
    "EXEC:$WORK/pty_replay $WORK/call.script,pty,raw,echo=0" 2>/dev/null &
  pty_pid=$!
  wait_listening "$node_port" && wait_listening "$pty_port"
  python3 "$top/bench/one_call.py" "$node_port" "$pty_port" "$WORK/call.script" "$rounds" $goal
  rc=$?
  kill "$node_pid" "$pty_pid" 2>/dev/null
  wait "$node_pid" "$pty_pid" 2>/dev/null
  return $rc
}
