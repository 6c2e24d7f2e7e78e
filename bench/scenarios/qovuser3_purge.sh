# The purge of old users: "/N:30" on a user file of 200,000 records, half of
# them last on long ago, against cp of the same file. The purge reads the
# file once and writes the half that stays through a temporary file that is
# flushed and renamed, so it should cost a small multiple of the copy.
DESCRIPTION="qovuser3 /N:30 on 200,000 users (half expired) vs cp"
GOAL=5

setup() {
  local count=2000
  [ "$SIZE" = full ] && count=200000
  python3 - "$count" <<'PY'
import datetime, struct, sys
count = int(sys.argv[1])
today = datetime.date.today()
recent = (today.year - 1900) * 10000 + today.month * 100 + today.day
records = []
for i in range(count):
    rec = bytearray(73)
    name = ("USER %d SURNAME" % i).encode()
    rec[0:len(name)] = name
    rec[41:47] = b"SECRET"
    rec[58] = i % 10
    rec[59] = 1
    struct.pack_into("<I", rec, 61, 890101 if i % 2 == 0 else recent)
    records.append(bytes(rec))
open("users.orig", "wb").write(b"".join(records))
PY
  printf '%s\r\n' "$PWD" > QOVUSER3.CNF
  ln -f users.orig USER.HST
}

# The purge renames a new file over USER.HST; users.orig keeps the old one,
# so linking it back restores the data for the next round at no cost.
run_program() {
  ln -f users.orig USER.HST
  "$BIN/qovuser3" /N:30 > /dev/null
}

run_baseline() { cp users.orig copy.HST; }
