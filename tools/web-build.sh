#!/bin/sh
# Puts the board's browser page together in BUILD_DIR/web: the page's own
# files, the pinned xterm.js terminal from the npm registry (installed from
# web/package-lock.json into BUILD_DIR/web-npm) and the DejaVu Sans Mono font,
# which has the box-drawing and block characters of code page 437.
#
# Usage: web-build.sh BUILD_DIR
set -e
if [ -z "$1" ] || [ ! -d "$1" ]; then
  echo "usage: web-build.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
npmdir=$build/web-npm
out=$build/web
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf

if ! command -v npm >/dev/null 2>&1 || [ ! -f "$font" ]; then
  "$top/tools/install-deps.sh" online
fi
mkdir -p "$npmdir"
# npm ci again only when the pinned versions changed.
if ! cmp -s "$top/web/package-lock.json" "$npmdir/package-lock.json" ||
   [ ! -f "$npmdir/node_modules/@xterm/xterm/lib/xterm.js" ]; then
  cp "$top/web/package.json" "$top/web/package-lock.json" "$npmdir/"
  (cd "$npmdir" && npm ci --silent --no-audit --no-fund)
fi
rm -rf "$out"
mkdir -p "$out"
cp "$top/web/index.html" "$top/web/qovterm.css" "$top/web/qovterm.js" \
   "$top/web/telnet.js" "$out/"
cp "$npmdir/node_modules/@xterm/xterm/lib/xterm.js" \
   "$npmdir/node_modules/@xterm/xterm/css/xterm.css" "$out/"
cp "$npmdir/node_modules/@xterm/xterm/LICENSE" "$out/xterm.LICENSE"
cp "$font" "$out/"
