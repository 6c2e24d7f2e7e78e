// A caller's line as the host gives it: the programs on a pseudo-terminal
// (or on pipes) with keys arriving while they work. The bytes on the line
// are exactly the program's, keys typed ahead reach the program they were
// typed for, and a Ctrl-C acts only on what it interrupted.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "reliability/sweep_scenarios.h"
#include "reliability/sweep_support.h"

namespace qov::sweep {
namespace {

using test::Board;

const std::string kFinderPrompt = "\r\n SEARCH: (S)earch, (!), (?), (Q)uit: ";

// A finder board whose one area lists count ZIP files.
void FinderBoard(const Board& b, const std::string& dir, int count) {
  b.WriteText(dir + "QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101));
  b.WriteText("FILES.HST", {b.Path("open") + ";0;Utilities"});
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(ListLine("ZIP" + std::to_string(i) + ".ZIP", "Zipped"));
  b.WriteText("open/XXXXXXXX.XXX", lines);
}

Child::Options On(const Board& b, std::vector<std::string> argv, bool pty) {
  Child::Options o;
  o.argv = std::move(argv);
  o.cwd = b.dir();
  o.env = {{"PATH", "/usr/bin:/bin"}};
  o.pty = pty;
  return o;
}

// What a door writes before it first waits for a key goes out as written:
// no line end of the terminal's own is put into it.
TEST(CallerLine, OutputOnATerminalIsRawFromTheFirstByte) {
  Board b;
  FinderBoard(b, "", 1);
  Child door;
  ASSERT_TRUE(door.Start(On(b, {"qovfind3", "FJOHN", "LSMITH", "HY"}, true)));
  ASSERT_TRUE(door.WaitForOutput(kFinderPrompt, 10000)) << door.output();
  EXPECT_EQ(door.output(), "\r\nQOVFIND3 v3.56\r\n" + kFinderPrompt);
  door.Send("Q");
  EXPECT_EQ(door.Wait(10000), 0);
}

// Keys typed at the menu before the door has started are the door's.
TEST(CallerLine, KeysTypedAheadReachTheDoor) {
  Board b;
  FinderBoard(b, "doors/", 3);
  b.WriteScript("doors/find.sh", "exec " + test::BinPath("qovfind3") + " \"$@\"\n");
  b.WriteText("QOVENTR3.MNU", {"HOSTMAIN:" + b.dir(), "D;F;Find files;doors/find.sh FJOHN LSMITH HY",
                               "X;Q;Goodbye"});
  Child shell;
  ASSERT_TRUE(shell.Start(On(b, {"qoventr3", "FJOHN", "LSMITH", "HY"}, true)));
  ASSERT_TRUE(shell.WaitForOutput("Select:", 10000)) << shell.output();
  std::size_t from = shell.output().size();
  shell.Send("FSZIP1\r");
  ASSERT_TRUE(shell.WaitForOutput("ZIP1    .ZIP", 10000, from)) << shell.output().substr(from);
  EXPECT_NE(shell.output().find("Search string : ZIP1", from), std::string::npos);
  ASSERT_TRUE(shell.WaitForOutput(kFinderPrompt, 10000, shell.output().find("ZIP1    .ZIP", from)));
  shell.Send("Q");
  ASSERT_TRUE(shell.WaitForOutput("Select:", 10000, shell.output().find("ZIP1    .ZIP", from)));
  shell.Send("Q");
  EXPECT_EQ(shell.Wait(10000), 0);
}

// A Ctrl-C that stopped a shown file does not stop the next command: the
// search shown is still added to the mailbag.
TEST(CallerLine, CtrlCDuringAShownFileLeavesTheMailbagAddition) {
  Board b;
  FinderBoard(b, "", 30);
  Child door;
  ASSERT_TRUE(door.Start(On(b, {"qovfind3", "FJOHN", "LSMITH", "HY"}, false)));
  ASSERT_TRUE(door.WaitForOutput(kFinderPrompt, 10000));
  door.Send("SZIP\r");
  ASSERT_TRUE(door.WaitForOutput("More? Y/N", 10000)) << door.output();
  door.Signal(SIGINT);
  door.Send("Y");
  std::size_t shown = door.output().find("More? Y/N");
  ASSERT_TRUE(door.WaitForOutput(kFinderPrompt, 10000, shown)) << door.output();
  EXPECT_EQ(door.output().find("ZIP29", shown), std::string::npos) << "the showing went on";
  door.Send("!");
  ASSERT_TRUE(door.WaitForOutput("Add previous Search to MAILBAG", 10000, shown));
  door.Send("\r");
  ASSERT_TRUE(door.WaitForOutput("List added to MAILBAG", 10000, shown)) << door.output().substr(shown);
  door.Send("Q");
  EXPECT_EQ(door.Wait(10000), 0);
  std::string mailbag = b.Read("MAILBAG.MSG");
  EXPECT_NE(mailbag.find(" ZIP29   .ZIP"), std::string::npos) << mailbag;
}

}  // namespace
}  // namespace qov::sweep
