#!/bin/sh
# Removes what make install put under the prefix: the files it installed and
# the directories it created (once they are empty), nothing else.
# Usage: uninstall.sh BUILD_DIR
# The record of the last installation is BUILD_DIR/qov-installed.txt and
# BUILD_DIR/qov-install-dirs.txt, or the files in the directory
# QOV_INSTALL_RECORD names.
set -e
if [ $# -ne 1 ]; then
  echo "usage: uninstall.sh BUILD_DIR" >&2
  exit 2
fi
record=${QOV_INSTALL_RECORD:-$1}
files=$record/qov-installed.txt
dirs=$record/qov-install-dirs.txt
if [ ! -f "$files" ]; then
  echo "uninstall.sh: nothing was installed from $1 (no $files)" >&2
  exit 1
fi
while IFS= read -r f; do
  [ -n "$f" ] || continue
  if [ -f "$f" ] || [ -L "$f" ]; then
    rm -f -- "$f"
    echo "removed $f"
  fi
done <"$files"
# The directories of the suite's own share directory that are left empty,
# then those the installation created, the deepest first.
while IFS= read -r f; do
  case $f in
    */share/qov/*)
      d=$(dirname -- "$f")
      while [ "${d#*/share/qov}" != "$d" ] && rmdir -- "$d" 2>/dev/null; do
        d=$(dirname -- "$d")
      done ;;
  esac
done <"$files"
# Directories of the skeleton board that hold no file (its log directory)
# are in no list: what stays empty below the suite's share directory goes.
sed -n 's|^\(.*/share/qov\)/.*|\1|p' "$files" | sort -u | while IFS= read -r top; do
  [ -d "$top" ] && find "$top" -depth -type d -empty -delete 2>/dev/null || true
done
if [ -f "$dirs" ]; then
  awk '{ print length($0) "\t" $0 }' "$dirs" | sort -rn | cut -f2- |
    while IFS= read -r d; do
      [ -n "$d" ] && [ -d "$d" ] && rmdir -- "$d" 2>/dev/null || true
    done
fi
rm -f -- "$files" "$dirs"
