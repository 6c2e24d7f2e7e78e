# QOVLAST3 /T counts every call in the log: about as fast as grep counting
# the lines with "BAUD".
DESCRIPTION="qovlast3 /T on a 1 GB HOST.LOG against grep -c BAUD"
GOAL=2

setup() {
  local bytes=$((8 * 1024 * 1024))
  [ "$SIZE" = full ] && bytes=$((1024 * 1024 * 1024))
  mkdir -p logs out
  # A day of calls: log-on line, some activity, elapsed line.
  awk 'BEGIN {
    for (i = 0; i < 4000; i++) {
      printf "%02d:%02d 31/05| %-30s           %5d BAUD\r\n", i % 24, i % 60, "CALLER NUMBER" i, 2400 * (1 + i % 12)
      printf "%02d:%02d Read messages in area %d, line at 2400 BAUD\r\n", i % 24, i % 60, i % 17
      printf "%02d:%02d Downloaded FILE%04d.ZIP\r\n", i % 24, i % 60, i
      printf "%02d:%02d | Elapsed                               %02d:%02d\r\n", i % 24, i % 60, i % 3, i % 60
    }
  }' > day.log
  : > logs/HOST.LOG
  while [ "$(stat -c %s logs/HOST.LOG)" -lt "$bytes" ]; do cat day.log >> logs/HOST.LOG; done
  rm day.log
  printf 'Caller number %%CALLERNUM was %%FIRST %%LAST\r\n' > out/QOVLAST3.CNF.orig
}
# The count appends a counter line to the template; each round starts afresh.
run_program() {
  cp out/QOVLAST3.CNF.orig out/QOVLAST3.CNF
  printf Y | "$BIN/qovlast3" logs out /T
}
# Into a file: grep stops at the first match when its output is /dev/null.
run_baseline() { grep -c BAUD logs/HOST.LOG > grep.count; }
