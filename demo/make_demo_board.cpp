// make_demo_board ROOT [--sysop-passwords FILE]: writes the demo board below
// ROOT, which the demo maps to drive C; with FILE the sysop-capable accounts
// get random passwords, kept in FILE alone (for a board put online). The board's binary records are made with the suite's own
// record codecs; its dates are taken from today, so the bulletins, the "new"
// marks and the purge of old users always have something to show.
//
// What the programs make themselves (the compiled file lists, the master
// lists, "LASTCALL.TXT", the events bulletin) is left to tools/demo.sh, which
// runs them on this board.
#include <cstdio>
#include <string>

#include "demo/board_writer.h"

int main(int argc, char** argv) {
  std::string sysopPasswords;
  if (argc == 4 && std::string(argv[2]) == "--sysop-passwords") {
    sysopPasswords = argv[3];
  } else if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_board ROOT [--sysop-passwords FILE]\n");
    return 2;
  }
  qov::demo::BoardWriter w(argv[1]);
  bool ok = qov::demo::WriteMenusAndTexts(w) && qov::demo::WriteConfigurations(w) &&
            qov::demo::WriteUsers(w, sysopPasswords) && qov::demo::WriteMessageBase(w) &&
            qov::demo::WriteFileAreas(w) && qov::demo::WriteBulletinSources(w) &&
            qov::demo::WriteHostDirectory(w);
  if (!ok) {
    std::fprintf(stderr, "make_demo_board: cannot write %s\n", w.failed().c_str());
    return 1;
  }
  return 0;
}
