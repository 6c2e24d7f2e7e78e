# The file finder's unattended mailbag run (parameter MY) over the same
# board as the search scenario: every line of every list, stripped of its
# codes, appended to MAILBAG.MSG in one write; against cat of the same list
# files into one file. The addition is held whole for its single write, so
# memory grows with the addition (not with the lists read).
source "$(dirname "${BASH_SOURCE[0]}")/qovfind3_search.sh"
DESCRIPTION="qovfind3 mailbag run vs cat of the lists"
GOAL=1.5

run_program() {
  "$BIN/qovfind3" MY > /dev/null
  rm -rf MAILBAG.MSG 'FIND3$$$'
}

run_baseline() {
  cat area*/XXXXXXXX.XXX > cat.out
  rm -f cat.out
}
