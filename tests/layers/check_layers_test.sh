#!/bin/sh
# The layer check on a small tree: an arrow up and a link between programs
# that the table does not name fail; arrows down, named links and the
# harness in a test pass.
set -u
check=$(dirname "$0")/check_layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform" "$tree/runtime" "$tree/viewer"
printf '#include "platform/files.h"\n' >"$tree/platform/files.cpp"
printf '#include <string>\n#include "runtime/config.h"\n' >"$tree/platform/up.cpp"
printf '#include "platform/files.h"\n' >"$tree/runtime/config.cpp"
printf '#include "harness/board.h"\n' >"$tree/runtime/config_test.cpp"
printf '#include "finder/mailbag.h"\n#include "runtime/config.h"\n' >"$tree/viewer/door.cpp"
printf '  #  include "finder/file_search.h"\n' >"$tree/viewer/search.cpp"

out=$("$check" "$tree")
rc=$?
expected='src/platform/up.cpp: includes "runtime/config.h", which platform may not use
src/viewer/search.cpp: includes "finder/file_search.h", which viewer may not use'
if [ $rc -ne 1 ] || [ "$out" != "$expected" ]; then
  printf 'exit %s, output:\n%s\nexpected:\n%s\n' "$rc" "$out" "$expected"
  exit 1
fi
rm "$tree/platform/up.cpp" "$tree/viewer/search.cpp"
if ! out=$("$check" "$tree"); then
  printf 'a clean tree failed:\n%s\n' "$out"
  exit 1
fi
mkdir "$tree/newthing"
if "$check" "$tree" >/dev/null; then
  echo "a folder outside the table passed"
  exit 1
fi
