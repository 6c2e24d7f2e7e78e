#!/bin/sh
# Remakes the README's pictures from the real programs on the demo board:
# each screen is run in an 80 x 25 tmux terminal, captured with its colours,
# turned back into code page 437 and drawn as a PNG by ansilove.
#
# Usage: pictures.sh BUILD_DIR [OUT_DIR]    (OUT_DIR defaults to doc/pictures)
set -e
if [ -z "$1" ] || [ ! -d "$1/bin" ]; then
  echo "usage: pictures.sh BUILD_DIR [OUT_DIR]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$top/doc/pictures}
mkdir -p "$out"
out=$(cd "$out" && pwd)

need=""
command -v tmux >/dev/null 2>&1 || need="$need tmux"
command -v ansilove >/dev/null 2>&1 || need="$need ansilove"
if [ -n "$need" ]; then
  echo "Installing:$need"
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need >/dev/null
fi

scratch=$(mktemp -d)
socket=qov-pictures-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf -- "$scratch"' EXIT
board=$scratch/demo
QOV_DEMO_DIR=$board "$top/tools/demo.sh" "$build" --setup-only

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$board/BBS' && TERM=xterm-256color LC_ALL=C.UTF-8 QOV_CHARSET=utf-8 \
   QOV_DRIVES='C=$board' '$build/bin/qoventr3' FJOHN LSMITH AY HY NN \
   D$(date -d '3 days ago' +%d-%m-%y) VKM3; sleep 60"

keys() { tmux -L "$socket" send-keys -l "$1"; }
# Waits until the screen shows a text (10 seconds at most).
wait_for() {
  i=0
  until tmux -L "$socket" capture-pane -p | grep -qF -- "$1"; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then
      echo "pictures.sh: the screen never showed: $1" >&2
      tmux -L "$socket" capture-pane -p >&2
      exit 1
    fi
    sleep 0.1
  done
  sleep 0.3
}
# tmux's colour sequences in the plain ANSI form ansilove draws: every
# change becomes one absolute "0;[1;][5;]3f;4b", bright colours as bold.
normalise_colours='
BEGIN { fg = 7; bg = 0; bold = 0; bright = 0; blink = 0 }
function apply(list,   n, p, i, v) {
  n = split(list, p, ";")
  if (n == 0) { n = 1; p[1] = "0" }
  for (i = 1; i <= n; i++) {
    v = p[i] + 0
    if (v == 0) { fg = 7; bg = 0; bold = 0; bright = 0; blink = 0 }
    else if (v == 1) bold = 1
    else if (v == 22) bold = 0
    else if (v == 5) blink = 1
    else if (v == 25) blink = 0
    else if (v >= 30 && v <= 37) { fg = v - 30; bright = 0 }
    else if (v == 39) { fg = 7; bright = 0 }
    else if (v >= 40 && v <= 47) bg = v - 40
    else if (v == 49) bg = 0
    else if (v >= 90 && v <= 97) { fg = v - 90; bright = 1 }
    else if (v >= 100 && v <= 107) bg = v - 100
    else if (v == 38 || v == 48) i += 2
  }
  return sgr()
}
function sgr() {
  return sprintf("\033[0;%s%s3%d;4%dm", (bold || bright) ? "1;" : "", blink ? "5;" : "", fg, bg)
}
{
  line = $0; result = sgr()
  while (match(line, /\033\[[0-9;]*m/)) {
    result = result substr(line, 1, RSTART - 1) apply(substr(line, RSTART + 2, RLENGTH - 3))
    line = substr(line, RSTART + RLENGTH)
  }
  # A black column on each side: ansilove mishandles the first glyph of a
  # row that follows a full one.
  printf "\033[0m %s%s\r\n", result, line
}'

# The screen as a PNG.
shot() {
  tmux -L "$socket" capture-pane -p -e >"$scratch/$1.txt"
  # Glyphs of the control range first (iconv knows them only as controls).
  LC_ALL=C sed -e 's/\xe2\x96\xba/\x10/g' -e 's/\xe2\x97\x84/\x11/g' \
    -e 's/\xe2\x86\x91/\x18/g' -e 's/\xe2\x86\x93/\x19/g' "$scratch/$1.txt" |
    iconv -f UTF-8 -t CP437//TRANSLIT |
    LC_ALL=C awk "$normalise_colours" >"$scratch/$1.ans"
  ansilove -c 82 -o "$out/$1.png" "$scratch/$1.ans" >/dev/null
  echo "made $out/$1.png"
}

wait_for "Your choice:"
shot menu
keys F
wait_for "SEARCH: (S)earch"
keys S
wait_for "Search string"
keys zip
tmux -L "$socket" send-keys Enter
wait_for "Members only!"
shot finder
keys Q
wait_for "Your choice:"
keys S
wait_for "Sysop:"
keys W
wait_for "Chess tonight?"
shot messages
keys Q
wait_for "Subject: Backups"
keys Q
wait_for "Quit Y/N"
keys Y
wait_for "Sysop:"
keys L
wait_for "Total Files"
shot filelist

# The board in a browser: the page's own test logs on in headless Chromium
# and photographs the terminal at the main menu.
sh "$top/tests/browser/run.sh" "$build" "$out/browser.png" >/dev/null
