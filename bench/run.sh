#!/bin/bash
# Runs the benchmark scenarios: each generates its data, then the suite's
# program and a baseline tool run on the same data, several rounds
# interleaved; the table gives the ratio program/baseline of the elapsed
# time (median and spread over the rounds, and the median ratio of the CPU
# time, which a busy machine disturbs less), whether it is within the goal,
# and the program's peak memory on the small data and on the full data, so
# that memory growing with the data shows.
#
# Usage: bench/run.sh BUILD_DIR [--small] [--rounds N] [SCENARIO...]
#
# A scenario is bench/scenarios/NAME.sh, sourced with BIN (the programs),
# WORK (its scratch directory) and SIZE (small or full) set. It defines
# DESCRIPTION, GOAL (the highest acceptable ratio) and the shell functions
# setup, run_program and run_baseline (each run from WORK), and optionally
# prepare (run untimed before every timed run, to restore the data), and
# PEAK_GOAL_KB (the highest acceptable peak memory on the full data), and
# MEGABYTES (the data a run moves, for a line of CPU per megabyte), and
# THROUGHPUT (set: a line of megabytes per second too, and the goal as the
# baseline's time over the program's, the inverse of GOAL). A run whose
# last part is a wait that is no part of the work measures its own span and
# writes it (nanoseconds) to $WORK/.span_ns: that is then its time; the CPU
# time still counts all of it. A
# scenario that measures something other than time defines report instead
# of run_program and run_baseline: it prints its figures on one line and
# returns 1 when they miss its goal.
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

# Seconds of CPU in the output of the times builtin (user and system, of the
# shell and its children).
cpu_seconds() {
  awk '{ for (i = 1; i <= NF; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } } END { printf "%.6f", s }' "$1"
}

# Runs a function from WORK; prints its elapsed nanoseconds, its CPU seconds
# and its exit code.
time_it() {
  declare -F prepare >/dev/null && (cd "$WORK" && prepare) >/dev/null 2>&1 </dev/null
  local start end rc elapsed
  rm -f "$WORK/.span_ns"
  start=$(now_ns)
  (cd "$WORK" && "$1" >/dev/null 2>&1 </dev/null; rc=$?; times > "$WORK/.times"; exit $rc)
  rc=$?
  end=$(now_ns)
  elapsed=$((end - start))
  # A run that measures its own span (a program whose last part is a wait
  # that is no part of the work) leaves it in .span_ns.
  if [ -s "$WORK/.span_ns" ]; then elapsed=$(cat "$WORK/.span_ns"); rm -f "$WORK/.span_ns"; fi
  echo "$elapsed" "$(cpu_seconds "$WORK/.times")" $rc
}

# Peak resident memory (kB) of run_program in a scenario's work directory.
peak_kb() {
  local work=$1
  declare -F prepare >/dev/null && (cd "$work" && prepare) >/dev/null 2>&1 </dev/null
  ( cd "$work" && /usr/bin/env time -f '%M' -o "$work/.peak" \
      bash -c "BIN=$(printf %q "$BIN"); WORK=$(printf %q "$work"); SIZE=$SIZE
               $(declare -f run_program); run_program" ) >/dev/null 2>&1 </dev/null
  tail -n 1 "$work/.peak" 2>/dev/null
}

median() {
  sort -g | awk '{ a[NR] = $1 } END { if (NR) print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# Sets up a scenario's data in a new directory at a size; prints the directory.
make_work() {
  local size=$1 work
  work=$(mktemp -d "${TMPDIR:-/tmp}/qovbench.XXXXXX")
  if ! (WORK=$work SIZE=$size; export WORK SIZE; cd "$work" && setup) >/dev/null 2>"$work/.setup.err"; then
    echo "setup ($size) failed:" >&2
    cat "$work/.setup.err" >&2
    rm -rf "$work"
    return 1
  fi
  echo "$work"
}

row='%-20s %7s %7s %7s %6s %-4s %9s %9s  %s\n'
failed=0
missed=()
echo "Benchmarks at $SIZE size, $rounds round(s) each, $(date '+%Y-%m-%d %H:%M')"
echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo) memory, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
# shellcheck disable=SC2059
printf "$row" scenario ratio spread cpu goal met peak_kB peak_kB description
# shellcheck disable=SC2059
printf "$row" "" "" "" "" "" "" small full ""
for file in "$top"/bench/scenarios/*.sh; do
  name=$(basename "$file" .sh)
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
  (
    unset -f setup run_program run_baseline prepare report
    DESCRIPTION=$name GOAL=0 PEAK_GOAL_KB= MEGABYTES= THROUGHPUT=
    export BIN SIZE
    # shellcheck source=/dev/null
    source "$file"
    WORK=$(make_work "$SIZE") || { echo "$name: setup failed"; exit 1; }
    export WORK
    trap 'rm -rf "$WORK"' EXIT
    if declare -F report >/dev/null; then
      text=$(cd "$WORK" && report 2>&1 </dev/null)
      rc=$?
      met=yes
      [ $rc -eq 0 ] || met=NO
      # shellcheck disable=SC2059
      printf "$row" "$name" - - - "$GOAL" "$met" - - "$DESCRIPTION"
      printf '%20s %s\n' "" "$text"
      [ "$met" = yes ] || exit 2
      exit 0
    fi
    ratios=() cpus=() pcpus=() bcpus=() ptimes=() btimes=()
    for ((r = 0; r < rounds; r++)); do
      read -r p pcpu prc < <(time_it run_program)
      read -r b bcpu brc < <(time_it run_baseline)
      if [ "$prc" != 0 ] || [ "$brc" != 0 ]; then
        echo "$name: program exit $prc, baseline exit $brc"; exit 1
      fi
      [ "$b" -gt 0 ] || b=1
      ratios+=("$(awk -v p="$p" -v b="$b" 'BEGIN { printf "%.3f", p / b }')")
      pcpus+=("$pcpu") bcpus+=("$bcpu") ptimes+=("$p") btimes+=("$b")
      cpus+=("$(awk -v p="$pcpu" -v b="$bcpu" 'BEGIN { if (b <= 0) b = 0.001; printf "%.3f", p / b }')")
    done
    med=$(printf '%s\n' "${ratios[@]}" | median)
    spread=$(printf '%s\n' "${ratios[@]}" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.3f", hi - lo }')
    cpu=$(printf '%s\n' "${cpus[@]}" | median)
    # Start-up dominates the small size: its ratios say nothing of a goal.
    met=-
    [ "$SIZE" = full ] && met=$(awk -v m="$med" -v g="$GOAL" 'BEGIN { print (m <= g) ? "yes" : "NO" }')
    if [ "$SIZE" = full ]; then
      peak_full=$(peak_kb "$WORK")
      peak_small=?
      if small=$(make_work small); then
        peak_small=$(SIZE=small peak_kb "$small")
        rm -rf "$small"
      fi
      if [ -n "$PEAK_GOAL_KB" ] && ! [ "${peak_full:-0}" -le "$PEAK_GOAL_KB" ] 2>/dev/null; then
        met=NO
      fi
    else
      peak_small=$(peak_kb "$WORK")
      peak_full=-
    fi
    # shellcheck disable=SC2059
    printf "$row" "$name" "$med" "$spread" "$cpu" "$GOAL" "$met" "${peak_small:-?}" "${peak_full:-?}" "$DESCRIPTION"
    if [ -n "$MEGABYTES" ]; then
      printf '%20s CPU per MB (median): program %.1f ms, baseline %.1f ms, over %s MB\n' "" \
        "$(printf '%s\n' "${pcpus[@]}" | median | awk -v m="$MEGABYTES" '{ print $1 * 1000 / m }')" \
        "$(printf '%s\n' "${bcpus[@]}" | median | awk -v m="$MEGABYTES" '{ print $1 * 1000 / m }')" "$MEGABYTES"
      if [ -n "$THROUGHPUT" ]; then
        printf '%20s throughput (median): program %.1f MB/s, baseline %.1f MB/s; ratio baseline/program time %.3f, goal at least %.2f\n' "" \
          "$(printf '%s\n' "${ptimes[@]}" | median | awk -v m="$MEGABYTES" '{ print m * 1e9 / $1 }')" \
          "$(printf '%s\n' "${btimes[@]}" | median | awk -v m="$MEGABYTES" '{ print m * 1e9 / $1 }')" \
          "$(awk -v r="$med" 'BEGIN { print 1 / r }')" "$(awk -v g="$GOAL" 'BEGIN { print 1 / g }')"
      fi
    fi
    [ "$met" = NO ] && exit 2
    exit 0
  )
  case $? in
    0) ;;
    2) missed+=("$name") ;;
    *) failed=1 ;;
  esac
done
echo
if [ ${#missed[@]} -gt 0 ] && [ "$SIZE" = full ]; then
  echo "Goals missed: ${missed[*]}"
fi
exit $failed
