# The file finder's start-up up to its first prompt (settings, banner, the
# caller's access level, the file areas) for a caller whose record is the
# last of 200,000 in USER.HST, then Q; against cat of USER.HST into a pipe.
# The user file is read in large blocks and each name compared where it
# stands, so the lookup costs about what reading the file costs.
DESCRIPTION="qovfind3 start-up, caller last of 200,000 users, vs cat USER.HST | cat"
GOAL=3

setup() {
  local count=2000
  [ "$SIZE" = full ] && count=200000
  python3 - "$count" <<'PY'
import sys
count = int(sys.argv[1])
records = []
for i in range(count - 1):
    rec = bytearray(73)
    name = ("USER%d SURNAME%d" % (i, i)).encode()
    rec[0:len(name)] = name
    rec[41:47] = b"SECRET"
    rec[58] = i % 10
    records.append(bytes(rec))
rec = bytearray(73)
rec[0:10] = b"JOHN SMITH"
rec[58] = 7
records.append(bytes(rec))
open("USER.HST", "wb").write(b"".join(records))
PY
  local a
  : > FILES.HST
  for a in 1 2 3 4 5; do
    mkdir "area$a"
    printf 'area%d;0;Area number %d\r\n' "$a" "$a" >> FILES.HST
  done
  printf 'HOSTMAIN: .\r\n' > QOVFIND3.CNF
}

run_program() { printf 'Q' | "$BIN/qovfind3" FJOHN LSMITH HY AY > find.out; }
run_baseline() { cat USER.HST | cat > cat.out; }
