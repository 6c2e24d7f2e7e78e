# QOVLAST3 reads only the tail of the call log: a run on a large log takes
# about as long as one on a 4 KB log.
DESCRIPTION="qovlast3 on a 1 GB HOST.LOG against the same run on a 4 KB log"
GOAL=2

# Writes a call log of about $2 bytes into $1/HOST.LOG, ending with a call.
make_log() {
  local dir=$1 bytes=$2
  mkdir -p "$dir"
  awk 'BEGIN {
    for (i = 0; i < 400; i++) {
      printf "%02d:%02d 31/05| %-30s           %5d BAUD\r\n", i % 24, i % 60, "CALLER NUMBER" i, 2400 * (1 + i % 12)
      printf "%02d:%02d Read messages in area %d\r\n", i % 24, i % 60, i % 17
      printf "%02d:%02d Downloaded FILE%04d.ZIP\r\n", i % 24, i % 60, i
      printf "%02d:%02d | Elapsed                               %02d:%02d\r\n", i % 24, i % 60, i % 3, i % 60
    }
  }' > "$dir/block"
  : > "$dir/HOST.LOG"
  local size
  size=$(stat -c %s "$dir/block")
  # Double the block until it is big enough, then take whole copies.
  while [ "$size" -lt $((bytes / 64)) ] && [ "$size" -lt 16777216 ]; do
    cat "$dir/block" "$dir/block" > "$dir/block2" && mv "$dir/block2" "$dir/block"
    size=$(stat -c %s "$dir/block")
  done
  while [ "$(stat -c %s "$dir/HOST.LOG")" -lt "$bytes" ]; do cat "$dir/block" >> "$dir/HOST.LOG"; done
  rm "$dir/block"
  printf '23:58 31/05| %-30s            9600 BAUD\r\n23:59 | Elapsed                               00:07\r\n' \
    "LAST CALLER" >> "$dir/HOST.LOG"
}

setup() {
  local bytes=$((8 * 1024 * 1024))
  [ "$SIZE" = full ] && bytes=$((1024 * 1024 * 1024))
  make_log big "$bytes"
  mkdir -p small
  tail -c 4096 big/HOST.LOG > small/HOST.LOG
  mkdir -p out
}
run_program() { "$BIN/qovlast3" big out; }
run_baseline() { "$BIN/qovlast3" small out; }
