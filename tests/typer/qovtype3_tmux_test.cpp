// QOVTYPE3 in a real terminal: colours and glyphs at the cursor, the More
// prompt rubbed out, and the terminal's colours given back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "harness/board.h"

namespace qov::test {
namespace {

// The file's bytes are code page 437 box characters; under a UTF-8 locale they must arrive as
// U+2554 and its neighbours.
TEST(TyperTerminalTest, TypesAColouredFileWithABoxAtTheCursor) {
  Board board;
  board.WriteText("MENU.TXT", {
      "^C1^C37\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xbb",
      "\xba^C31Alert^C37\xba ^C0plain",
      "^C44^C33Text^C40 \xc8\xcd\xcd\xcd\xcd\xcd\xcd\xbc",
  });
  // The bare echo ends the line the program leaves its cursor on, so AFTER starts a row of its
  // own. The sleep keeps the session alive while the screen is captured.
  TmuxSession tmux("sh -c " + ShellQuote("echo BEFORE; " + BinPath("qovtype3") +
                                         " menu.txt; echo; echo AFTER; sleep 30"),
                   board.dir(), 80, 25, {{"LC_ALL", "C.UTF-8"}});
  ASSERT_TRUE(tmux.WaitFor("AFTER"));
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("BEFORE\n"
                        "\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2557\n"
                        "\u2551Alert\u2551 plain\n"
                        "Text \u255a\u2550\u2550\u2550\u2550\u2550\u2550\u255d"),
            std::string::npos)
      << screen;
  std::string colours = tmux.Capture(true);
  EXPECT_NE(colours.find("\x1b[97m\x1b[40m\u2554"), std::string::npos) << colours;
  // No background code is expected here, since only the foreground changes between the box side
  // and the word.
  EXPECT_NE(colours.find("\x1b[91mAlert"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[33m\x1b[44mText"), std::string::npos) << colours;
  // AFTER is written in the terminal's default colours again.
  EXPECT_NE(colours.find("\x1b[39m\x1b[49mAFTER"), std::string::npos) << colours;
}

TEST(TyperTerminalTest, MorePromptWaitsAndIsRubbedOut) {
  Board board;
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("^C32line " + std::to_string(i));
  board.WriteText("LONG.TXT", lines);
  TmuxSession tmux("sh -c " + ShellQuote(BinPath("qovtype3") + " LONG.TXT; echo; echo AFTER; sleep 30"),
                   board.dir(), 80, 25, {{"LC_ALL", "C.UTF-8"}});
  ASSERT_TRUE(tmux.WaitFor("More Y/N:"));
  EXPECT_EQ(tmux.Capture().find("line 25"), std::string::npos);
  tmux.SendKeys({"Enter"});
  // The shell prints AFTER only once the program has ended, so the capture below shows its final
  // screen.
  ASSERT_TRUE(tmux.WaitFor("AFTER"));
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("line 30"), std::string::npos);
  EXPECT_EQ(screen.find("More Y/N"), std::string::npos) << screen;
}

}  // namespace
}  // namespace qov::test
