# What a door costs in system calls while it shows a long text: QOVATYP3
# showing a 1 MB coded file and QOVFIND3 showing 1 MB of search results, with
# RETURN at every More prompt. The output is collected and written in pieces
# of about 4 KB, and once more before each prompt waits, so the writes stay
# within one per 4 KB plus one per prompt.
DESCRIPTION="writes of a door showing 1 MB: at most one per 4 KB plus one per prompt"
GOAL="4K+1"

setup() {
  local kb=1024
  [ "$SIZE" = small ] && kb=64
  python3 - "$kb" <<'PY'
import sys
limit = int(sys.argv[1]) * 1024
def lines(spread):
    out, total, i = [], 0, 0
    while total < limit:
        line = "^X%dLine %d ^C0%s" % (i % 10, i, chr(97 + i % 26) * (30 + i * 37 % spread))
        out.append(line + "\r\n")
        total += len(line) + 2
        i += 1
    return "".join(out)
open("NEWS.TXT", "w", newline="").write(lines(460))
open("list.tmp", "w", newline="").write(lines(80))
rec = bytearray(73)
rec[0:10] = b"JOHN SMITH"
open("USER.HST", "wb").write(bytes(rec))
PY
  mkdir AREA && mv list.tmp AREA/XXXXXXXX.XXX
  printf 'AREA;0;Everything\r\n' > FILES.HST
  printf 'HOSTMAIN: %s\r\n' "$PWD" > QOVFIND3.CNF
}

# Traces one program; prints "bytes prompts writes".
traced_writes() {
  local keys=$1; shift
  printf '%b' "$keys" | strace -e trace=write -o trace.txt "$@" > shown.out 2>/dev/null
  echo "$(stat -c %s shown.out) $(grep -o 'More?' shown.out | wc -l) $(grep -c '^write(1,' trace.txt)"
}

# A RETURN for every More prompt of a file, and a few more.
returns() { printf '\\r%.0s' $(seq 1 $(( $(wc -l < "$1") / 20 + 10 ))); }

report() {
  command -v strace >/dev/null || { echo "strace is not installed"; return 1; }
  local status=0 label bytes prompts writes bound
  for label in qovatyp3 qovfind3; do
    if [ $label = qovatyp3 ]; then
      read -r bytes prompts writes < <(traced_writes "$(returns NEWS.TXT)" "$BIN/qovatyp3" NEWS.TXT . AY CN)
    else
      read -r bytes prompts writes < <(traced_writes "S*\\r$(returns AREA/XXXXXXXX.XXX)Q" \
                                         "$BIN/qovfind3" FJOHN LSMITH HY AY)
    fi
    bound=$(( bytes / 4096 + prompts + 4 ))
    printf '%s: %d bytes, %d prompts, %d writes (at most %d); ' "$label" "$bytes" "$prompts" "$writes" "$bound"
    [ "$writes" -le "$bound" ] || status=1
  done
  echo
  return $status
}
