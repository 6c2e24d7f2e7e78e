#!/bin/sh
# Installs the programs and their manual pages.
# Usage: install.sh BUILD_DIR PREFIX   (PREFIX already holds DESTDIR)
set -e
build=$1
prefix=$2
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$prefix/bin" "$prefix/share/man/man1"
for p in qoventr3 qovfind3 qovview3 qovmess3 qovuser3 qovfinf3 qovlast3 qovevnt3 \
         qovatyp3 qovtype3 qovi3 tirvamol dagvisor; do
  if [ -x "$build/bin/$p" ]; then
    install -m 0755 "$build/bin/$p" "$prefix/bin/$p"
  fi
  if [ -f "$top/doc/$p.1" ]; then
    install -m 0644 "$top/doc/$p.1" "$prefix/share/man/man1/$p.1"
  fi
done
