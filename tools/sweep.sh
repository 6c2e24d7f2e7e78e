#!/bin/sh
# The reliability sweep at its full size: at least 200 kills in every
# rewrite and append, a full disk at every write, hang-ups at every prompt
# with 5 seconds of measured idle CPU, ten rounds of sixteen nodes appending
# at once, five dropped telnet callers, hostile caller input. make test runs
# the same harnesses at a small size.
#
# Usage: tools/sweep.sh [BUILD_DIR] [JOBS]
#   BUILD_DIR  a configured build directory (default build)
#   JOBS       tests run at once (default 4)
# Prints the figures of every harness and ends with exit code 1 when a test
# failed. The long fuzz run is tools/sweep-fuzz.sh.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
jobs=${2:-4}
binaries="sweep_crash_tests sweep_disk_full_tests sweep_hangup_tests sweep_concurrent_tests
          sweep_line_tests sweep_input_tests"
cmake --build "$build" -j "$jobs" --target $binaries >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QOV_SWEEP=full QOV_SWEEP_REPORT="$work/figures"

# One process per test, so the long ones run side by side.
for b in $binaries; do
  "$build/testbin/$b" --gtest_list_tests | awk -v b="$b" '
    /^[^ ]/ { suite = $1; next }
    { print b " " suite $1 }'
done >"$work/tests"
count=$(wc -l <"$work/tests")
echo "Running $count tests of the reliability sweep at full size, $jobs at once..."
start=$(date +%s)
# shellcheck disable=SC2016
xargs -P "$jobs" -L 1 sh -c '
  build=$1 work=$2 binary=$3 test=$4
  log="$work/$(echo "$test" | tr "/" "_").log"
  if "$build/testbin/$binary" --gtest_filter="$test" >"$log" 2>&1; then
    grep "^\[sweep\]" "$log" || true
  else
    echo "FAILED: $test"; tail -n 30 "$log"
  fi' sweep "$build" "$work" <"$work/tests" | tee "$work/results"
end=$(date +%s)
echo
echo "Figures ($((end - start)) s):"
sort "$work/figures" 2>/dev/null | sed 's/^/  /'
if grep -q '^FAILED' "$work/results"; then exit 1; fi
echo "All $count tests passed."
