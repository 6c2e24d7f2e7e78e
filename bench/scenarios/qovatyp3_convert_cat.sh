# The converter's scenario against cat copying the coded file, which copies
# inside the kernel and never brings a byte into user space: the second
# baseline, beside dd.
# shellcheck source=/dev/null
source "$top/bench/scenarios/qovatyp3_convert.sh"
DESCRIPTION="qovatyp3 convert mode, coded text to ANSI file, vs cat"
GOAL=2
run_baseline() { cat NEWS.TXT > CAT.OUT; }
