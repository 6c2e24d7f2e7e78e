#!/bin/sh
# Puts the board's browser page together in BUILD_DIR/web: the page's own
# files, the pinned xterm.js terminal and zmodem.js file transfers from the
# npm registry (installed from web/package-lock.json into BUILD_DIR/web-npm)
# and the DejaVu Sans Mono font, which has the box-drawing and block
# characters of code page 437.
#
# Only the page's run-time packages are installed; --test-driver also
# installs the browser test's driver (puppeteer-core), in a directory of its
# own (BUILD_DIR/web-test-npm) that no page or installation takes from.
#
# Usage: web-build.sh BUILD_DIR [--test-driver]
set -e
if [ -z "$1" ] || [ ! -d "$1" ]; then
  echo "usage: web-build.sh BUILD_DIR [--test-driver]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
driver=${2:-}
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
   [ ! -f "$npmdir/node_modules/@xterm/xterm/lib/xterm.js" ] ||
   [ ! -f "$npmdir/node_modules/zmodem.js/src/zmodem_browser.js" ]; then
  rm -rf "$npmdir/node_modules"
  cp "$top/web/package.json" "$top/web/package-lock.json" "$npmdir/"
  (cd "$npmdir" && npm ci --omit=dev --silent --no-audit --no-fund)
fi
if [ "$driver" = --test-driver ]; then
  testdir=$build/web-test-npm
  mkdir -p "$testdir"
  if ! cmp -s "$top/web/package-lock.json" "$testdir/package-lock.json" ||
     [ ! -d "$testdir/node_modules/puppeteer-core" ]; then
    cp "$top/web/package.json" "$top/web/package-lock.json" "$testdir/"
    (cd "$testdir" && npm ci --silent --no-audit --no-fund)
  fi
fi
rm -rf "$out"
mkdir -p "$out"
cp "$top/web/index.html" "$top/web/qovterm.css" "$top/web/qovterm.js" \
   "$top/web/telnet.js" "$top/web/transfer.js" "$out/"
cp "$npmdir/node_modules/@xterm/xterm/lib/xterm.js" \
   "$npmdir/node_modules/@xterm/xterm/css/xterm.css" "$out/"
cp "$npmdir/node_modules/@xterm/xterm/LICENSE" "$out/xterm.LICENSE"
# zmodem.js and its one dependency (crc-32), from their sources, in one script.
node "$top/tools/page-bundle.mjs" "$npmdir/node_modules/zmodem.js/src/zmodem_browser.js" "$out/zmodem.js"
cp "$npmdir/node_modules/zmodem.js/LICENSE" "$out/zmodem.LICENSE"
cp "$npmdir/node_modules/crc-32/LICENSE" "$out/crc-32.LICENSE"
cp "$font" "$out/"
