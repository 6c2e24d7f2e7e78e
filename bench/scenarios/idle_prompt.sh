# What a program costs while it waits for a key: QOVFIND3 at its command
# prompt and QOVUSER3 at its browser, each on a real terminal (tmux), for a
# few seconds. Key waits block in the kernel, so the CPU time used is zero
# or one clock tick.
DESCRIPTION="CPU used by a door and a sysop tool waiting at a prompt"
GOAL="0 ms"

setup() {
  python3 - <<'PY'
rec = bytearray(73)
rec[0:10] = b"JOHN SMITH"
rec[58] = 5
open("USER.HST", "wb").write(bytes(rec))
PY
  printf 'AREA;0;Everything\r\n' > FILES.HST
  printf 'HOSTMAIN: %s\r\n' "$PWD" > QOVFIND3.CNF
  printf '%s\r\n' "$PWD" > QOVUSER3.CNF
}

# utime + stime of a process in milliseconds.
cpu_ms() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); print ($12 + $13) * 1000 / hz }' "/proc/$1/stat"
}

# Starts a command in its own tmux server, waits for a text on the screen,
# then prints the CPU milliseconds it uses over the given seconds.
idle_ms() {
  local seconds=$1 wait_for=$2 command=$3 socket="qovbench-$$-$RANDOM" used=-1 pid before i
  rm -f idle.pid
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "TERM=xterm-256color sh -c 'echo \$\$ > idle.pid && exec $command'"
  for ((i = 0; i < 100; i++)); do
    tmux -L "$socket" capture-pane -p -t 0 2>/dev/null | grep -q "$wait_for" && break
    sleep 0.05
  done
  if [ -s idle.pid ] && pid=$(cat idle.pid) && [ -r "/proc/$pid/stat" ]; then
    sleep 0.2
    before=$(cpu_ms "$pid")
    sleep "$seconds"
    used=$(( $(cpu_ms "$pid") - before ))
  fi
  tmux -L "$socket" kill-server 2>/dev/null
  echo "$used"
}

report() {
  command -v tmux >/dev/null || { echo "tmux is not installed"; return 1; }
  local seconds=5 door tool
  [ "$SIZE" = small ] && seconds=1
  door=$(idle_ms "$seconds" SEARCH: "$BIN/qovfind3 FJOHN LSMITH AY")
  tool=$(idle_ms "$seconds" "JOHN SMITH" "$BIN/qovuser3")
  echo "over ${seconds} s: qovfind3 at its command prompt $door ms, qovuser3 at its browser $tool ms of CPU"
  # One clock tick of slack: the start of the wait may fall in the window.
  [ "$door" -ge 0 ] && [ "$door" -le 10 ] && [ "$tool" -ge 0 ] && [ "$tool" -le 10 ]
}
