# A download of one file of noise: through the front door on a loopback
# telnet line to the transfer door, the real rz on the caller's end, against
# the real sz sending the same file straight over a terminal to rz. The
# download is timed from the connect (the front door's start and the logon
# included) to the sender's ZFIN at the caller's end, when the whole file
# has come; the door's wait for a quiet line after it and the hang-up are
# left out of the time, but not out of the CPU. The caller's end is a small C
# client (bench/xfer_client.c) that copies runs of bytes whole, so it is
# never the slow part. Goal: at least 0.8 of the baseline's throughput, that
# is at most 1.25 times its time.
DESCRIPTION="qovxfer3 download by telnet and the front door vs sz over a pty to rz"
GOAL=1.25
THROUGHPUT=yes

megabytes() { if [ "$SIZE" = small ]; then echo 1; else echo 100; fi; }
MEGABYTES=$(megabytes)

setup() {
  mkdir -p host/LOGS node board/doors files got
  cc -O2 -o xfer_client "$top/bench/xfer_client.c"
  python3 - <<'PY'
rec = bytearray(73)
rec[0:7] = b"LOAD C1"
rec[41:43] = b"PW"
rec[58] = 5
rec[60] = 1  # hot keys
open("host/USER.HST", "wb").write(bytes(rec))
PY
  head -c "$(($(megabytes) << 20))" /dev/urandom > files/NOISE.BIN
  printf '%s\r\n' "HOSTMAIN: $PWD/host" "LOGDIR: $PWD/host/LOGS" "BOARD: $PWD/board" \
    "SHELL: $BIN/qoventr3" "NODES: 1" "IDLE: 5" > node/QOVNODE.CNF
  printf '%s\r\n' "HOSTMAIN:$PWD/host" "HEAD:^X2The Load Board" \
    'D;T;Transfer files;doors/xfer.sh A%ANSI H%HOTKEY F%FIRST L%LAST' 'X;G;Goodbye' > board/QOVENTR3.MNU
  printf '#!/bin/sh\nexec %s "$@"\n' "$BIN/qovxfer3" > board/doors/xfer.sh
  chmod +x board/doors/xfer.sh
  printf '%s\r\n' "HOSTMAIN: $PWD/host" "LOGDIR: $PWD/host/LOGS" > board/doors/QOVXFER3.CNF
  printf '%s\r\n' "$PWD/files;0;Files" > host/FILES.HST
  printf 'NOISE.BIN          1K 01-01-95  Noise\r\n' > files/XXXXXXXX.XXX
  # A call never runs as root: the board goes to a user of its own.
  if [ "$(id -u)" = 0 ]; then
    chmod 755 "$PWD"
    chown -R nobody: host node board files
  fi
}

prepare() { rm -f got/NOISE.BIN; }

run_program() {
  ./xfer_client "$BIN/qovnode" "$WORK/node" "$WORK/got" NOISE.BIN "$WORK/.span_ns" &&
    cmp -s got/NOISE.BIN files/NOISE.BIN
}

run_baseline() {
  (cd got && socat "EXEC:sz --binary $WORK/files/NOISE.BIN,pty,raw,echo=0" "EXEC:rz --binary --overwrite") &&
    cmp -s got/NOISE.BIN files/NOISE.BIN
}
