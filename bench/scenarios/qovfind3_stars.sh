# A search text of many stars against the plain word, both through
# QOVFIND3 on the board of the search scenario: matching takes each star's
# segment at its leftmost place and never backtracks, so the pathological
# text finishes in about the time of the plain one.
source "$(dirname "${BASH_SOURCE[0]}")/qovfind3_search.sh"
STARS='Q*U*A*S*A*R*E*D*I*T*I*O*N'
DESCRIPTION="qovfind3 search for $STARS vs the plain word QUASAR"
GOAL=1.5

run_program() { printf 'S%s\rNQ' "$STARS" | "$BIN/qovfind3" FJOHN LSMITH HY > find.out; }
run_baseline() { printf 'SQUASAR\rNQ' | "$BIN/qovfind3" FJOHN LSMITH HY > find.out; }
