#!/bin/sh
# Runs every fuzz target for a long while under AddressSanitizer and
# UndefinedBehaviorSanitizer (the fuzz build has both), several at once, and
# boils each grown corpus down to the inputs that add coverage.
#
# Usage: tools/sweep-fuzz.sh FUZZ_BINARY_DIR [SECONDS] [JOBS] [OUT_DIR]
#   SECONDS  per target (default 600)
#   JOBS     targets at once (default 8)
#   OUT_DIR  default /tmp/qov-sweep-fuzz; per target: corpus/ (grown),
#            min/ (the coverage set), artifacts/ (crashes, leaks, timeouts)
#            and log. A second run on the same OUT_DIR goes on from the
#            corpus the first one grew.
# Prints one line per target: runs, corpus sizes, findings. Exit code 1 when
# any target found something.
#
# Build the targets first:
#   CXX=clang++ cmake -S . -B build-fuzz -DQOV_FUZZ=ON && cmake --build build-fuzz --target fuzz_targets
set -e
bindir=$(cd "$1" && pwd)
seconds=${2:-600}
jobs=${3:-8}
out=${4:-/tmp/qov-sweep-fuzz}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"

one() {
  target=$1
  name=$(basename "$target")
  dir="$out/$name"
  mkdir -p "$dir/corpus" "$dir/min" "$dir/artifacts"
  if [ -d "$top/fuzz/corpus/$name" ]; then cp -r "$top/fuzz/corpus/$name"/. "$dir/corpus"/ 2>/dev/null || true; fi
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=16384 \
      -artifact_prefix="$dir/artifacts/" -print_final_stats=1 "$dir/corpus" >"$dir/log" 2>&1 || true
  rm -rf "$dir/min" && mkdir -p "$dir/min"
  "$target" -set_cover_merge=1 "$dir/min" "$dir/corpus" >"$dir/merge.log" 2>&1 || true
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$' || echo 0)
  printf '%-28s runs %10s  corpus %5s  min %4s  findings %s\n' "$name" "${runs:-0}" \
    "$(ls "$dir/corpus" | wc -l)" "$(ls "$dir/min" | wc -l)" "$(ls "$dir/artifacts" | wc -l)"
}

for target in "$bindir"/*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  # Keep at most $jobs running.
  while [ "$(jobs -p | wc -l)" -ge "$jobs" ]; do sleep 1; done
  one "$target" &
done
wait
status=0
for dir in "$out"/*/; do
  [ -d "$dir/artifacts" ] && [ -n "$(ls "$dir/artifacts")" ] && status=1
done
exit $status
