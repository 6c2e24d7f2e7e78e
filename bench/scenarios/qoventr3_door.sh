# The menu shell's own cost around a door: QOVENTR3 started, its menu
# drawn, a door entry chosen, the door (QOVFIND3) up to its first prompt
# and quit, the menu drawn again and left; against the same door started
# with the same words and quit directly. Twenty calls each, so that the
# few milliseconds of one call stand out from the timer's noise.
source "$(dirname "${BASH_SOURCE[0]}")/qovfind3_search.sh"
DESCRIPTION="qoventr3 menu, door entry and back, vs the door on its own (20 calls)"
GOAL=1.5

# A board of one small area; the door runs from its own directory.
setup() {
  make_board 1 10
  mkdir doors
  ln -s "$BIN/qovfind3" doors/qovfind3
  printf 'HOSTMAIN: %s\r\n' "$PWD" > doors/QOVFIND3.CNF
  printf 'HOSTMAIN: %s\r\nD;F;Find files;doors\\qovfind3 F%%FIRST L%%LAST H%%HOTKEY A%%ANSI\r\nX;Q;Quit\r\n' \
    "$PWD" > QOVENTR3.MNU
}

run_program() {
  local i
  for ((i = 0; i < 20; i++)); do
    printf 'FQQ' | "$BIN/qoventr3" FJOHN LSMITH HY AY > shell.out
  done
}

run_baseline() {
  local i
  cd doors || return 1
  for ((i = 0; i < 20; i++)); do
    printf 'Q' | ./qovfind3 FJOHN LSMITH HY AY > ../door.out
  done
}
