# A placeholder that checks the runner itself: cat against cat.
DESCRIPTION="runner self-check: cat against cat"
GOAL=2
setup() {
  local lines=1000
  [ "$SIZE" = full ] && lines=1000000
  seq 1 $lines > data.txt
}
run_program() { cat data.txt > /dev/null; }
run_baseline() { cat data.txt > /dev/null; }
