# QOVATYP3 in convert mode on a large colour-coded file, against a copy of
# the same bytes through user space: dd reads the coded file in 128 KB blocks
# and writes as many 128 KB blocks as the converted file has. The file is
# read line by line, never loaded whole.
DESCRIPTION="qovatyp3 convert mode, coded text to ANSI file, vs dd bs=128k of its input and output"
GOAL=1.5
setup() {
  local mb=50
  [ "$SIZE" = small ] && mb=2
  # One block of varied coded lines, repeated to the size.
  awk 'BEGIN {
    for (i = 0; i < 2000; i++) {
      printf "^X%d%-12s^C0 %8d bytes ^C1^C33%s^C0 ^X6uploaded^X1 by someone^C0\r\n",
             i % 10, "FILE" i ".ZIP", i * 37, "10-05-26"
      if (i % 7 == 0) printf "^Acolour^A^Tplain^T ^I^^ marks ^Xend of block %d\r\n", i
    }
  }' > block.txt
  local block_kb=$(( $(wc -c < block.txt) / 1024 ))
  local copies=$(( mb * 1024 / block_kb + 1 ))
  for ((k = 0; k < copies; k++)); do cat block.txt; done > NEWS.TXT
  rm -f block.txt
  run_program >/dev/null
  echo $(( ($(wc -c < OUT.ANS) + 131071) / 131072 )) > OUT.BLOCKS
}
run_program() { printf 'OUT.ANS\r' | "$BIN/qovatyp3" NEWS.TXT AE; }
run_baseline() {
  dd if=NEWS.TXT of=/dev/null bs=128k 2>/dev/null &&
    dd if=/dev/zero of=DD.OUT bs=128k count="$(cat OUT.BLOCKS)" 2>/dev/null
}
