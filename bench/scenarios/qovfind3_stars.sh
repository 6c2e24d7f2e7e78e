# The same search with a text of many stars: matching stays linear in the
# line for each star, so it finishes in about the time of the plain word.
DESCRIPTION="qovfind3 search for M*O*D*E*M*7*Z against the plain word MODEM"
GOAL=1.5
source "$(dirname "${BASH_SOURCE[0]}")/../lib/finder_board.sh"

setup() {
  local lines=200
  [ "$SIZE" = full ] && lines=20000
  make_finder_board "$lines"
}
run_program() { printf 'SM*O*D*E*M*7*Z\rNQ' | "$BIN/qovfind3" FJOHN LSMITH HY; }
run_baseline() { printf 'SMODEM\rNQ' | "$BIN/qovfind3" FJOHN LSMITH HY; }
