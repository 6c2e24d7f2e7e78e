#!/bin/bash
# The test suite on two busy cores: every ctest test pinned to cores 0 and 1
# while another job keeps both of them busy, RUNS times in a row, then the
# tests that drive the programs as processes (ctest -L programs) three times
# each with --repeat until-fail:3. A test that fails here fails on a small
# loaded CI machine too.
#
# Usage: tools/loaded-test.sh [-n RUNS] [-l build|burn] [-j JOBS] [-c CORES] [-s] [BUILD_DIR]
#   -n RUNS   whole-suite runs (default 5)
#   -l LOAD   build: a parallel compile of the tree in a scratch build
#             directory, over and over (default); burn: two busy loops
#   -j JOBS   tests run at once (default 2)
#   -c CORES  the two cores to pin to (default 0,1), so that several series
#             can run at once on one machine, each on cores of its own
#   BUILD_DIR a configured build directory (default build); everything in
#             it, the tests included, is built first
# Prints one line per run (pass or fail, failures, seconds) and ends with
# exit code 1 when any run failed.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
runs=5 load=build jobs=2 sweep= cores=0,1
while getopts n:l:j:c:s opt; do
  case $opt in
    n) runs=$OPTARG ;;
    l) load=$OPTARG ;;
    j) jobs=$OPTARG ;;
    c) cores=$OPTARG ;;
    s) sweep=1 ;;
    *) sed -n '8,19p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "${1:-$top/build}" && pwd) || exit 2
work=$(mktemp -d)
loader=

stop_load() {
  if [ -n "$loader" ]; then
    kill -- "-$loader" 2>/dev/null
    wait "$loader" 2>/dev/null
    loader=
  fi
}
trap 'stop_load; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# The load runs in a process group of its own, so that it ends as a whole.
start_load() {
  case $load in
    build)
      cmake -S "$top" -B "$work/load" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
      setsid taskset -c "$cores" bash -c '
        while :; do
          cmake --build "$1" --target clean >/dev/null 2>&1
          cmake --build "$1" -j 4 >/dev/null 2>&1
        done' load "$work/load" &
      ;;
    burn)
      setsid taskset -c "$cores" bash -c 'while :; do :; done & while :; do :; done' &
      ;;
    *) echo "loaded-test.sh: unknown load \"$load\" (build or burn)" >&2; exit 2 ;;
  esac
  loader=$!
}

failed=0
report() {  # label, ctest log, exit code, seconds
  local bad
  bad=$(grep -cE '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception)' "$2")
  if [ "$3" -eq 0 ]; then
    echo "$1: passed in $4 s"
  else
    failed=1
    echo "$1: FAILED ($bad failing tests) in $4 s"
    sed -n '/The following tests FAILED/,$p' "$2"
    cp "$2" "$build/loaded-test-$(echo "$1" | tr -c "a-z0-9\n" "_").log"
  fi
}

# Tests left from an older build would test old code.
cmake --build "$build" -j 6 >"$work/build.log" 2>&1 || { tail -n 20 "$work/build.log"; exit 2; }
start_load
echo "load: $load on cores $cores; $(nproc) cores here, load average $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "$sweep" ]; then
  for i in $(seq 1 "$runs"); do
    t0=$(date +%s)
    taskset -c "$cores" "$top/tools/sweep.sh" "$build" "$jobs" >"$work/sweep.log" 2>&1
    rc=$?
    if [ "$rc" -eq 0 ]; then
      echo "sweep $i of $runs: passed in $(($(date +%s) - t0)) s"
    else
      failed=1
      echo "sweep $i of $runs: FAILED in $(($(date +%s) - t0)) s"
      grep -A 30 '^FAILED' "$work/sweep.log"
      cp "$work/sweep.log" "$build/loaded-sweep-${cores//,/-}-$i.log"
    fi
    sed -n '/^Figures/,$p' "$work/sweep.log" >"$build/loaded-sweep-${cores//,/-}-$i.figures"
  done
  stop_load
  exit "$failed"
fi
for i in $(seq 1 "$runs"); do
  t0=$(date +%s)
  (cd "$build" && taskset -c "$cores" ctest -j "$jobs" --timeout 300 --output-on-failure) \
    >"$work/run.log" 2>&1
  rc=$?
  report "run $i of $runs (whole suite)" "$work/run.log" "$rc" $(($(date +%s) - t0))
done
t0=$(date +%s)
(cd "$build" && taskset -c "$cores" ctest -j "$jobs" -L programs --repeat until-fail:3 \
   --timeout 300 --output-on-failure) >"$work/repeat.log" 2>&1
rc=$?
report "programs, until-fail:3" "$work/repeat.log" "$rc" $(($(date +%s) - t0))
stop_load
exit "$failed"
