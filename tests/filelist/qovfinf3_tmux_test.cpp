// QOVFINF3 in a real terminal: the sysop edits a description and saves.
#include <gtest/gtest.h>

#include "harness/board.h"
#include "list_board.h"

namespace qov::test {
namespace {

// Runs the program in a real 80 by 25 terminal, changes the first description by keyboard and
// compares the saved list byte for byte. Keys go out only once the screen shows the text that
// proves the step before has finished.
TEST(FileListTerminalTest, EditsADescriptionAndSaves) {
  ListBoard area;
  // The sizes agree with the old list when rounded up to whole K: 35000 / 1024 is 34.2, so 35, and
  // 10 bytes count as 1.
  area.File("GAME.ZIP", 35000);
  area.File("README.TXT", 10);
  area.OldList(ListLineBytes("GAME.ZIP", 35, "Old words") + ListLineBytes("README.TXT", 1, "Read me"));
  // The trailing sleep keeps the terminal open for the final capture.
  TmuxSession tmux("sh -c " + ShellQuote(BinPath("qovfinf3") + " AREA; echo; echo FINISHED; sleep 30"),
                   area.board.dir(), 80, 25, {{"LC_ALL", "C.UTF-8"}});
  ASSERT_TRUE(tmux.WaitFor("Total Files :   2"));
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("\u2554\u2550"), std::string::npos) << screen;
  EXPECT_NE(screen.find("GAME    .ZIP  35K  Old words"), std::string::npos) << screen;

  tmux.SendKeys({"E"});
  ASSERT_TRUE(tmux.WaitFor("Edit Mode : Insert"));
  tmux.SendText("A game of skill");
  ASSERT_TRUE(tmux.WaitFor("A game of skill"));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor(" 35K+"));
  tmux.SendKeys({"Down", "Q"});
  ASSERT_TRUE(tmux.WaitFor("Do you want to save new file? Y/N"));
  tmux.SendKeys({"Y"});
  ASSERT_TRUE(tmux.WaitFor("FINISHED"));
  // The full screen is gone; the shell's own lines are back.
  EXPECT_EQ(tmux.Capture().find("Total Files"), std::string::npos);
  EXPECT_EQ(area.List(), ListLineBytes("GAME.ZIP", 35, "A game of skill", true) +
                             ListLineBytes("README.TXT", 1, "Read me"));
}

}  // namespace
}  // namespace qov::test
