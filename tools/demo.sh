#!/bin/sh
# Makes a fresh demo board and makes you a caller on it: the menu shell in
# ANSI colour with hot keys, as the host would start it.
#
# Usage: demo.sh BUILD_DIR [--setup-only]
# The board is BUILD_DIR/demo, or the directory QOV_DEMO_DIR names. It is the
# board's drive C (QOV_DRIVES=C=<board>); the host main directory is C:\BBS.
# With --setup-only the board is made and the shell is not started.
set -e
if [ -z "$1" ] || [ ! -d "$1" ]; then
  echo "usage: demo.sh BUILD_DIR [--setup-only]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
bin=$build/bin
board=${QOV_DEMO_DIR:-$build/demo}
case "$board" in
  /*) ;;
  *) board=$(pwd)/$board ;;
esac
marker=.qov-demo-board

# Only a directory that an earlier run made is ever removed (or the build
# files an older build tree kept there).
if [ -e "$board" ]; then
  if [ ! -f "$board/$marker" ] && [ ! -f "$board/cmake_install.cmake" ]; then
    echo "demo.sh: $board exists and is no demo board; not touching it" >&2
    exit 1
  fi
  rm -rf -- "$board"
fi
mkdir -p "$board"
: > "$board/$marker"
# QOV_DEMO_SYSOP_PASSWORDS names a file: the sysop-capable accounts then get
# random passwords, kept in that file alone (a board put online).
"$build/demo-bin/make_demo_board" "$board" \
  ${QOV_DEMO_SYSOP_PASSWORDS:+--sysop-passwords "$QOV_DEMO_SYSOP_PASSWORDS"}

export QOV_DRIVES="C=$board"
unset COMSPEC
bbs=$board/BBS
log=$board/setup.log

# The programs stand beside their configuration files, as on a DOS board:
# the doors in C:\BBS\DOORS, the sysop's tools in C:\BBS\SYSOP.
for p in qovfind3 qovview3 qovxfer3 qovread3 qovatyp3 qovnode; do
  ln -s "$bin/$p" "$bbs/DOORS/$p"
done
for p in qovmess3 qovuser3 qovfinf3 qovtype3 qovlast3 qovevnt3 qovi3 tirvamol dagvisor qovboard; do
  ln -s "$bin/$p" "$bbs/SYSOP/$p"
done

# Compiles one area's list with QOVFINF3, the sysop's keys on standard input.
compile() {
  area=$1
  shift
  # shellcheck disable=SC2059
  (cd "$bbs" && printf "$@" | "$bin/qovfinf3" "C:\\FILES\\$area" >>"$log" 2>&1)
}
# F finds a name, E edits its description, T switches the new mark, C opens
# the colour screen (D description, F next foreground colour, Q accept),
# Q Y leaves and saves.
compile UTILS 'F%s\rE%s\rF%s\rE%s\rQY' \
  'TERMINAL*' 'Terminal program with file transfers' \
  'UNPACK*' 'Unpacks the archives of all the usual kinds'
compile GAMES 'F%s\rE%s\rCDFFFQQY' 'BLOCKS*' 'Falling blocks: fit them into rows'
compile SYSOP 'F%s\rE%s\rF%s\rTQY' 'NODELIST*' 'The nodes of the network, this week' \
  'BBSKIT*'

# The viewer's two master lists, which every caller may read, as the
# nightly jobs make them: the members-only shelf is in neither.
(cd "$bbs" && "$bin/qovboard" lists 'C:\BBS' 'C:\BBS\TEXT' >>"$log" 2>&1)

# The bulletins, as the nightly jobs make them.
(cd "$bbs" && "$bin/qovlast3" 'C:\BBS\LOGS' 'C:\BBS\TEXT' >>"$log" 2>&1)
# QOVEVNT3 makes its bulletin once a day, by the stamp of QOVEVNT3.EXE.
touch -d yesterday "$bbs/EVENTS/QOVEVNT3.EXE"
(cd "$bbs/EVENTS" && "$bin/qovevnt3" 'C:\BBS\TEXT\EVENTS.TXT' >>"$log" 2>&1)
# The nightly jobs last ran yesterday; the weekly one was last due eight
# days ago.
touch -d yesterday "$bbs/SYSOP/NIGHTLY.FLG"
touch -d '8 days ago' "$bbs/SYSOP/WEEKLY.FLG"

[ "$2" = "--setup-only" ] && exit 0

# The caller: JOHN SMITH, a sub-sysop, last on three days ago, on the
# member-list edition of the host (KM3).
if [ "$(locale charmap 2>/dev/null)" = "UTF-8" ]; then
  export QOV_CHARSET=utf-8
fi
lastOn=$(date -d '3 days ago' +%d-%m-%y)
cat <<TEXT
The demo board is in $board (drive C:, host main directory C:\\BBS).
You are JOHN SMITH, in colour with hot keys. G at the main menu leaves.
TEXT
sleep 1
cd "$bbs"
"$bin/qoventr3" FJOHN LSMITH AY HY NN "D$lastOn" VKM3
echo
echo "The board stays in $board; 'make demo' makes it afresh."
