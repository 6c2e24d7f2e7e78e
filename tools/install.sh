#!/bin/sh
# Installs the thirteen programs and their manual pages.
# Usage: install.sh BUILD_DIR PREFIX
# PREFIX already holds DESTDIR (the Makefile passes "$(DESTDIR)$(PREFIX)"):
# programs go to PREFIX/bin, pages to PREFIX/share/man/man1.
set -e
if [ $# -ne 2 ]; then
  echo "usage: install.sh BUILD_DIR PREFIX" >&2
  exit 2
fi
build=$1
prefix=$2
top=$(cd "$(dirname "$0")/.." && pwd)
programs="qoventr3 qovfind3 qovview3 qovmess3 qovuser3 qovfinf3 qovlast3 qovevnt3
          qovatyp3 qovtype3 qovi3 tirvamol dagvisor"
# Everything is checked before anything is copied.
for p in $programs; do
  [ -x "$build/bin/$p" ] || { echo "install.sh: $build/bin/$p is not built" >&2; exit 1; }
  [ -f "$top/doc/$p.1" ] || { echo "install.sh: doc/$p.1 is missing" >&2; exit 1; }
done
install -d "$prefix/bin" "$prefix/share/man/man1"
for p in $programs; do
  install -m 0755 "$build/bin/$p" "$prefix/bin/$p"
  install -m 0644 "$top/doc/$p.1" "$prefix/share/man/man1/$p.1"
  echo "installed $prefix/bin/$p and $prefix/share/man/man1/$p.1"
done
