#!/bin/bash
# Runs the benchmark scenarios: each generates its data, then the suite's
# program and a baseline tool run on the same data, several rounds
# interleaved; the table gives the ratio program/baseline (median and spread
# over the rounds) and the program's peak memory.
#
# Usage: bench/run.sh BUILD_DIR [--small] [--rounds N] [SCENARIO...]
#
# A scenario is bench/scenarios/NAME.sh, sourced with BIN (the programs),
# WORK (its scratch directory) and SIZE (small or full) set. It defines
# DESCRIPTION, GOAL (the highest acceptable ratio) and the shell functions
# setup, run_program and run_baseline (each run from WORK).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: run.sh BUILD_DIR [--small] [--rounds N] [SCENARIO...]}
shift
BIN=$(cd "$build" && pwd)/bin
SIZE=full
rounds=5
only=()
while [ $# -gt 0 ]; do
  case $1 in
    --small) SIZE=small; rounds=1 ;;
    --rounds) rounds=$2; shift ;;
    *) only+=("$1") ;;
  esac
  shift
done

now_ns() { date +%s%N; }

# Runs a function and prints its elapsed nanoseconds.
time_it() {
  local start end
  start=$(now_ns)
  ( cd "$WORK" && "$1" ) >/dev/null 2>&1 </dev/null
  local rc=$?
  end=$(now_ns)
  echo $((end - start)) $rc
}

# Peak resident memory (kB) of run_program.
peak_kb() {
  ( cd "$WORK" && /usr/bin/env time -f '%M' -o "$WORK/.peak" bash -c "$(declare -f run_program); run_program" ) \
    >/dev/null 2>&1 </dev/null
  cat "$WORK/.peak" 2>/dev/null | tail -n 1
}

failed=0
printf '%-28s %8s %8s %6s %9s  %s\n' scenario ratio spread goal peak_kB description
for file in "$top"/bench/scenarios/*.sh; do
  name=$(basename "$file" .sh)
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
  WORK=$(mktemp -d)
  export BIN WORK SIZE
  (
    unset -f setup run_program run_baseline
    DESCRIPTION=$name GOAL=0
    # shellcheck source=/dev/null
    source "$file"
    if ! ( cd "$WORK" && setup ) >/dev/null 2>"$WORK/.setup.err"; then
      echo "$name: setup failed"; cat "$WORK/.setup.err"; exit 1
    fi
    ratios=()
    for ((r = 0; r < rounds; r++)); do
      read -r p prc < <(time_it run_program)
      read -r b brc < <(time_it run_baseline)
      if [ "$prc" != 0 ] || [ "$brc" != 0 ]; then
        echo "$name: program exit $prc, baseline exit $brc"; exit 1
      fi
      [ "$b" -gt 0 ] || b=1
      ratios+=("$(awk -v p="$p" -v b="$b" 'BEGIN { printf "%.3f", p / b }')")
    done
    sorted=$(printf '%s\n' "${ratios[@]}" | sort -g)
    median=$(echo "$sorted" | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
    spread=$(echo "$sorted" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.3f", hi - lo }')
    peak=$(peak_kb)
    printf '%-28s %8s %8s %6s %9s  %s\n' "$name" "$median" "$spread" "$GOAL" "${peak:-?}" "$DESCRIPTION"
  ) || failed=1
  rm -rf "$WORK"
done
exit $failed
