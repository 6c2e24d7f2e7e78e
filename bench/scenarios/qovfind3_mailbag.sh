# The file finder's unattended mailbag run (parameter MY) over the same
# board as the search scenario: every line of every list, stripped of its
# codes, added to MAILBAG.MSG whole; against cat of the same list files
# into one file. Memory stays flat whatever the size of the addition.
source "$(dirname "${BASH_SOURCE[0]}")/qovfind3_search.sh"
DESCRIPTION="qovfind3 mailbag run vs cat of the lists"
GOAL=2
PEAK_GOAL_KB=16384

run_program() {
  "$BIN/qovfind3" MY > /dev/null
  rm -rf MAILBAG.MSG 'FIND3$$$'
}

run_baseline() {
  cat area*/XXXXXXXX.XXX > cat.out
  rm -f cat.out
}
