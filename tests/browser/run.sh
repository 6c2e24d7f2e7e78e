#!/bin/sh
# Runs the browser test: a fresh demo board, the front door on a loopback
# port, the page and its WebSocket bridge on another, and headless Chromium
# driven by puppeteer-core.
#
# Usage: run.sh BUILD_DIR [SCREENSHOT.png]
# QOV_TEST_ONLY=PATTERN runs only the tests whose names match.
set -e
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
shot=${2:-}
case "$shot" in
  ""|/*) ;;
  *) shot=$(pwd)/$shot ;;
esac
# The page and its test driver are built by make test's dependency step
# (tools/web-build.sh BUILD_DIR --test-driver); a test installs nothing.
if [ ! -f "$build/web/xterm.js" ] || [ ! -d "$build/web-test-npm/node_modules/puppeteer-core" ]; then
  echo "browser test skipped: no page or driver in $build (run make test, or tools/web-build.sh $build --test-driver)"
  exit 77
fi

scratch=$(mktemp -d)
# Run as root, the board runs as a user of its own, who must reach it.
chmod 755 "$scratch"
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf -- "$scratch"
}
trap cleanup EXIT INT TERM

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
line_port=$(free_port)
web_port=$(free_port)

QOV_DEMO_DIR=$scratch/demo "$top/tools/demo.sh" "$build" --setup-only >/dev/null
# A file of every byte value for the download, among them the ones a telnet
# line and ZMODEM treat specially: 0xFF, CR NUL, CR LF, the Ctrl-X of a
# cancel and the opening of a session.
python3 - "$scratch/demo/FILES/UTILS/ALLBYTES.BIN" <<'PY'
import sys
special = b"\xff\xff\xff\r\x00\r\n\r\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18rz\r**\x18B00000000000000\r\x8a\x11+++"
with open(sys.argv[1], "wb") as out:
    for i in range(1200):
        out.write(bytes((b + i) % 256 for b in range(256)))
        out.write(special)
PY
mkdir "$scratch/downloads"
"$top/tools/online.sh" "$build" --board "$scratch/demo" --port "$line_port" \
  --web-port "$web_port" >"$scratch/online.log" 2>&1 &
pids="$pids $!"

# Waits until both ports answer (the bridge and the front door are up).
i=0
# Listening sockets are read from /proc, so no probe starts a call.
listening() {
  python3 - "$@" <<'PY'
import sys
wanted = {int(p) for p in sys.argv[1:]}
seen = set()
for name in ("/proc/net/tcp", "/proc/net/tcp6"):
    try:
        with open(name) as table:
            for row in list(table)[1:]:
                fields = row.split()
                if fields[3] == "0A":
                    seen.add(int(fields[1].rsplit(":", 1)[1], 16))
    except OSError:
        pass
sys.exit(0 if wanted <= seen else 1)
PY
}
until listening "$line_port" "$web_port"; do
  i=$((i + 1))
  if [ $i -gt 300 ]; then
    echo "run.sh: the board never came online" >&2
    cat "$scratch/online.log" >&2
    exit 1
  fi
  sleep 0.1
done

cd "$build/web-test-npm"
cp "$top/tests/browser/browser_test.js" ./browser_test.js
QOV_PAGE_URL="http://127.0.0.1:$web_port/" QOV_SCREENSHOT="$shot" \
QOV_BOARD_DIR="$scratch/demo" QOV_DOWNLOAD_DIR="$scratch/downloads" \
  node --test --test-reporter=spec ${QOV_TEST_ONLY:+--test-name-pattern="$QOV_TEST_ONLY"} browser_test.js
