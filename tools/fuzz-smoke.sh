#!/bin/sh
# Runs every built fuzz target for a few seconds over its seed corpus.
# Usage: fuzz-smoke.sh FUZZ_BINARY_DIR [SECONDS]
set -e
bindir=$1
seconds=${2:-10}
[ -n "$seconds" ] || seconds=10
top=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in "$bindir"/*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$top/fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "fuzz $name for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -print_final_stats=0 "$work" >"$work.log" 2>&1; then
    tail -n 40 "$work.log"
    status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
