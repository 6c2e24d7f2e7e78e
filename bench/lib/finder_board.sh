# A file finder board for the benchmarks: FILES.HST with 100 areas, each with
# a compiled list of $1 lines, and a caller of level 9. One list is generated
# and copied into every area, so the areas are separate files of the same
# shape. Sourced by the finder scenarios; run from WORK.
make_finder_board() {
  local lines=$1
  python3 - "$lines" <<'PY'
import sys
lines = int(sys.argv[1])
words = ["Utility", "game", "for", "the", "archive", "with", "source", "demo",
         "editor", "text", "graphics", "sound", "player", "version", "new",
         "fast", "small", "tool", "disk", "copy"]
out = []
for i in range(lines):
    desc = " ".join(words[(i * k + k) % len(words)] for k in range(1, 8))
    if i % 1000 == 7:
        desc += " MODEM"  # the word the search looks for: one line in 1000
    name = ("F%06d" % i).ljust(8) + ".ZIP"
    out.append("^C1^C33^C40 %s ^C37^C40 %3dK ^C0^C37^C40 %s^C0\r\n" % (name, 1 + i % 900, desc))
open("list.tmp", "w", newline="").write("".join(out))
rec = bytearray(73)
rec[0:10] = b"JOHN SMITH"
rec[58] = 9
open("USER.HST", "wb").write(bytes(rec))
PY
  local areas=() i dir
  for ((i = 1; i <= 100; i++)); do
    dir=$(printf 'AREA%03d' "$i")
    mkdir -p "$dir"
    cp list.tmp "$dir/XXXXXXXX.XXX"
    areas+=("$dir;0;Area number $i")
  done
  rm list.tmp
  printf '%s\r\n' "${areas[@]}" > FILES.HST
  printf 'HOSTMAIN: %s\r\n' "$PWD" > QOVFIND3.CNF
}
