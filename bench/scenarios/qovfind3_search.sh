# The file finder's S search over a board of 100 file areas with 20,000
# list lines each, for a rare plain word, against grep -i -c of the same
# word. The list files are streamed, so memory stays flat.
DESCRIPTION="qovfind3 S search for a word vs grep -i -c"
GOAL=1.5

# A board in the current directory: areas x lines of list lines in the file
# list compiler's layout; every 4999th line holds the word QUASAR.
make_board() {
  local areas=$1 lines=$2 a
  printf 'HOSTMAIN: .\r\n' > QOVFIND3.CNF
  printf 'JOHN SMITH' > USER.HST
  head -c 48 /dev/zero >> USER.HST
  printf '\005' >> USER.HST
  head -c 14 /dev/zero >> USER.HST
  : > FILES.HST
  for ((a = 1; a <= areas; a++)); do
    mkdir -p "area$a"
    printf 'area%d;0;Area number %d\r\n' "$a" "$a" >> FILES.HST
    awk -v n="$lines" -v a="$a" 'BEGIN {
      split("GAME UTIL TEXT PICT SOUND DISK EDIT MAIL NEWS CHAT", w, " ");
      split("zip arj lzh exe txt gif", e, " ");
      split("A handy tool for|The latest version of|Shareware game with|Collection of|Viewer for|Fast and small|Converts files to|Best of the|Editor with|Patch for", d, "|");
      for (i = 0; i < n; i++) {
        name = sprintf("%-8s.%-3s", substr(w[i % 10 + 1] (i * 7 + a) % 1000, 1, 8), toupper(e[i % 6 + 1]));
        desc = d[(i * 3 + a) % 10 + 1] " " w[(i + a) % 10 + 1] " files, " (i % 97) " extras";
        if (i % 4999 == 17) desc = desc " QUASAR edition";
        printf "^C1^C33^C40 %s ^C37^C40 %3dK ^C0^C37^C40 %s^C0\r\n", name, (i * 13) % 999 + 1, desc;
      }
    }' > "area$a/XXXXXXXX.XXX"
  done
}

setup() {
  if [ "$SIZE" = full ]; then make_board 100 20000; else make_board 5 2000; fi
}

# The first page of results is shown; N stops at the More prompt, Q quits.
run_program() { printf 'SQUASAR\rNQ' | "$BIN/qovfind3" FJOHN LSMITH HY > find.out; }

# grep writes to a file: with its output on /dev/null it would stop at the
# first match.
run_baseline() { grep -i -c QUASAR area*/XXXXXXXX.XXX > grep.out; }
