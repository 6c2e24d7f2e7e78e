# The list compiler's start-up and save: a directory of 20,000 files merged
# with an old list of 20,000 lines (a tenth of its files gone, a tenth of the
# directory new), then Quit and Y, against ls -l of the same directory. The
# old lines and the scanned names are each sorted once and merged in one
# pass, so the run should cost a small multiple of the listing.
DESCRIPTION="qovfinf3 scan, merge and save of 20,000 files vs ls -l"
GOAL=3

setup() {
  local count=500
  [ "$SIZE" = full ] && count=20000
  mkdir AREA
  python3 - "$count" <<'PY'
import os, sys
count = int(sys.argv[1])
gone = count // 10
# Directory: files gone..count-1 plus count new ones past the old list's end.
for i in range(gone, count + gone):
    with open(os.path.join("AREA", "F%06d.ZIP" % i), "wb") as f:
        if i % 97 == 0:
            f.truncate(i * 37)
# Old list: files 0..count-1, in the order they were written, with text.
lines = []
for i in range(count):
    name = ("F%06d" % i).ljust(8) + ".ZIP"
    lines.append("^C1^C33^C40 %s ^C37^C40 %3dK ^C0^C37^C40 Description of file number %d^C0\r\n"
                 % (name, 1 + i % 400, i))
open("old.lst", "w", newline="").write("".join(lines))
PY
}

run_program() {
  cp old.lst AREA/XXXXXXXX.XXX
  printf 'QY' | "$BIN/qovfinf3" AREA > /dev/null
}

run_baseline() { ls -l AREA > /dev/null; }
