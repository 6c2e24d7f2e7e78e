# Key echo with many callers on one board: 64, 256 and 1024 telnet callers
# (8 at the small size) on one board of 999 nodes, each with its qovnode
# behind one socat, log on and type keys at the menu's prompt, against
# telnetd with an echo program for its login on as many lines (when
# /usr/sbin/telnetd is installed). Figures: the echo's median and 99th
# percentile and the memory per node of both, the load generator's CPU.
# shellcheck source=/dev/null
source "$top/bench/scenarios/qovnode_calls.sh"
DESCRIPTION="key echo, 64/256/1024 callers on one board of 999 nodes, vs telnetd + echo"
GOAL="p50, p99, memory per node <= 1.0x, memory flat"

# Callers without hot keys: the menu's prompt echoes a key and its rub-out.
HOTKEYS=0
calls() { if [ "$SIZE" = small ]; then echo 8; else echo 1024; fi; }
NODES=$(if [ "$SIZE" = small ]; then echo 8; else echo 999; fi)

eval "board_$(declare -f setup)"
setup() {
  cc -O2 -o key_load "$top/bench/key_load.c"
  cc -O2 -o key_echo "$top/bench/key_echo.c"
  board_setup
}

report() {
  command -v socat >/dev/null || { echo "socat is not installed"; return 1; }
  if [ "$SIZE" = small ]; then
    python3 "$top/bench/many_callers.py" "$BIN" "$WORK" "$NODES" 8 4 10
  else
    python3 "$top/bench/many_callers.py" "$BIN" "$WORK" "$NODES" 64,256,1024 20 100 --goal
  fi
}
