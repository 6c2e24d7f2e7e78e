# The date purge "/D" over 64 areas of 10,000 headers each, half of them
# older than the date, against cp of the same index files. Each area's index
# is read once and the half that stays is written to a new file that is
# flushed and renamed over the old one, so the whole run should cost a small
# multiple of copying the indexes.
DESCRIPTION="qovmess3 /D01/01/90 on 64 areas x 10,000 headers (half old) vs cp"
GOAL=3

setup() {
  local areas=4 headers=500
  [ "$SIZE" = full ] && areas=64 && headers=10000
  python3 - "$areas" "$headers" <<'PY'
import os, struct, sys
areas, headers = int(sys.argv[1]), int(sys.argv[2])
def text(s):
    return s.encode().ljust(41, b"\0")
lines = []
for a in range(1, areas + 1):
    d = "orig/A%02d" % a
    os.makedirs(d)
    recs = []
    for i in range(1, headers + 1):
        date = 890101 if i % 2 else 950101
        recs.append(struct.pack("<HHII", i, i, date, 3600) + text("FRED BLOGGS") +
                    text("ALL") + text("Subject %d" % i) + bytes([0, 0, 1]) + b"\0" * 4)
    open(d + "/MESSAGE.IDX", "wb").write(b"".join(recs))
    lines.append(os.path.abspath("live/A%02d" % a) + ";0;Area %d" % a)
open("MESSAGES.HST", "w", newline="").write("".join(l + "\r\n" for l in lines))
cnf = "HOSTMAIN: %s\r\nSYSOP: THE SYSOP\r\nVERSION: KM3\r\n" % os.getcwd()
open("QOVMESS3.CNF", "w", newline="").write(cnf)
PY
  cp -rl orig live
  # One "Y" for each area's question.
  head -c "$areas" /dev/zero | tr '\0' Y > keys
}

# The purge renames a new index over each MESSAGE.IDX; the hard links in
# orig/ keep the old ones, so linking them back restores the data. Done
# before every timed run, outside the time.
prepare() {
  rm -rf live copy && cp -rl orig live
}

run_program() {
  "$BIN/qovmess3" /D01/01/90 < keys > /dev/null
}

run_baseline() {
  cp -r orig copy
}
