// The local screen in a real terminal (tmux): frames, titles, colours,
// save-under, and the terminal given back at the end.
#include <gtest/gtest.h>

#include <string>

#include "harness/board.h"
#include "harness/screen_dump.h"

namespace qov::test {
namespace {

// The program these tests drive. They wait for texts it draws, so its wording and the order of its
// steps must match them.
const std::string kProbe = std::string(QOV_TEST_BIN_DIR) + "/screen_probe";

// Returns one row, counted from 0, or an empty string when there are fewer rows. The result is
// UTF-8, so positions in it are bytes: a frame character takes three. For a last row without a
// newline the length becomes huge and substr stops at the end.
std::string Line(const std::string& screen, int row) {
  std::size_t start = 0;
  for (int r = 0; r < row && start != std::string::npos; ++r) {
    start = screen.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return "";
  return screen.substr(start, screen.find('\n', start) - start);
}

TEST(ScreenTerminalTest, FramedWindowsAndThePopUpInAReal80x25Terminal) {
  Board board;
  // The two echoes mark the normal screen before and after the probe; the sleep keeps the session
  // alive long enough to capture what is left.
  TmuxSession tmux("sh -c " + ShellQuote("echo BEFORE; " + kProbe + "; echo AFTER; sleep 30"),
                   board.dir(), 80, 25, {{"LC_ALL", "C.UTF-8"}});
  ASSERT_TRUE(tmux.WaitFor("Step one"));
  std::string screen = tmux.Capture();
  // The row fills 80 columns: two corners, 31 line characters on either side and a title of 16.
  EXPECT_EQ(Line(screen, 0), "\u2554" + [] {
    std::string s;
    for (int i = 0; i < 31; ++i) s += "\u2550";
    s += "\u25ba Screen Probe \u25c4";
    for (int i = 0; i < 31; ++i) s += "\u2550";
    return s;
  }() + "\u2557");
  // Finding the text at position 0 makes this a test of how the row starts.
  EXPECT_EQ(Line(screen, 2).rfind("\u2551 Pictures: [\u263a\u2190\u2022\u266a\u2302]", 0), 0u);
  EXPECT_EQ(Line(screen, 21).substr(0, 3), "\u2560");
  EXPECT_NE(Line(screen, 24).find("\u25ba Any key goes on \u25c4"), std::string::npos);
  EXPECT_EQ(screen.find("BEFORE"), std::string::npos);  // the alternate screen
  std::string colours = tmux.Capture(true);
  // Code 93 is bright yellow text, 5 blinking, 91 bright red, 97 bright white and 44 a blue
  // background.
  EXPECT_NE(colours.find("\x1b[93mYellow text"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[5m\x1b[91mBlinking"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[97m\x1b[44m\u2554"), std::string::npos) << colours;

  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitFor("Press any key."));
  screen = tmux.Capture();
  // Skips the outer border's three bytes and 12 blanks, which lands on screen column 13, the
  // pop-up's left edge.
  EXPECT_EQ(Line(screen, 10).substr(3 + 12, 3), "\u2552");
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitFor("Step one"));
  EXPECT_TRUE(tmux.WaitForGone("Press any key."));
  screen = tmux.Capture();
  EXPECT_EQ(screen.find("Press any key."), std::string::npos);
  // This row lay under the pop-up and must be blank again between the borders.
  EXPECT_EQ(Line(screen, 11), "\u2551" + std::string(78, ' ') + "\u2551");

  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitFor("AFTER"));
  screen = tmux.Capture();
  // The two words on adjacent rows show that the probe left nothing between them on the normal
  // screen.
  EXPECT_NE(screen.find("BEFORE\nAFTER"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Screen Probe"), std::string::npos);
}

TEST(ScreenTerminalTest, CtrlCEndsWithTheTerminalGivenBack) {
  Board board;
  TmuxSession tmux("sh -c " + ShellQuote("echo BEFORE; " + kProbe + "; echo AFTER; sleep 30"),
                   board.dir(), 80, 25, {{"LC_ALL", "C.UTF-8"}});
  ASSERT_TRUE(tmux.WaitFor("Step one"));
  tmux.SendKeys({"C-c"});
  // The shell runs its commands in turn, so AFTER appears only once the probe has ended.
  ASSERT_TRUE(tmux.WaitFor("AFTER"));
  EXPECT_EQ(tmux.Capture().find("Screen Probe"), std::string::npos);
  EXPECT_EQ(tmux.Capture(true).find("\x1b[44m"), std::string::npos);
}

TEST(ScreenTerminalTest, ChildProgramGetsTheNormalScreenAndTheToolRedraws) {
  Board board;
  // The script blocks in read until Enter is sent, so the capture below cannot race with the
  // probe's redraw.
  board.WriteScript("child.sh", "echo IN CHILD; read answer\n");
  TmuxSession tmux(kProbe + " " + board.Path("child.sh"), board.dir(), 80, 25,
                   {{"LC_ALL", "C.UTF-8"}});
  ASSERT_TRUE(tmux.WaitFor("Step one"));
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitFor("IN CHILD"));
  EXPECT_EQ(tmux.Capture().find("Screen Probe"), std::string::npos);
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Step one, back"));
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("Screen Probe"), std::string::npos);
  EXPECT_NE(screen.find("Yellow text"), std::string::npos);
  EXPECT_EQ(screen.find("IN CHILD"), std::string::npos);
}

// Keys typed while the notice shows act on nothing the sysop could not see;
// a resize brings the screen back at once, without a key.
TEST(ScreenTerminalTest, SmallTerminalGetsANoticeAndKeysWait) {
  Board board;
  TmuxSession tmux(kProbe, board.dir(), 60, 20, {{"LC_ALL", "C.UTF-8"}});
  ASSERT_TRUE(tmux.WaitFor("The screen needs 80 x 25; this terminal has 60 x 20."));
  EXPECT_EQ(tmux.Capture().find("Screen Probe"), std::string::npos);
  // At full size one "x" opens the pop-up, a second closes it and a third ends the probe. These
  // three must be dropped, which the checks after the resize to 80 x 25 show: still alive, still
  // at the first step.
  tmux.SendKeys({"x", "Down", "x", "x"});
  // Two more small sizes, each shown: by the second the keys typed before
  // the first have been read.
  tmux.Resize(70, 24);
  ASSERT_TRUE(tmux.WaitFor("this terminal has 70 x 24."));
  tmux.Resize(75, 24);
  ASSERT_TRUE(tmux.WaitFor("this terminal has 75 x 24."));
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor("Step one"));
  EXPECT_TRUE(tmux.Alive());
  EXPECT_EQ(tmux.Capture().find("Press any key."), std::string::npos);
  EXPECT_EQ(tmux.Capture().find("this terminal has"), std::string::npos);
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitFor("this terminal has 60 x 20."));
  // Ctrl-C must work even while ordinary keys are being ignored.
  tmux.SendKeys({"C-c"});
  EXPECT_TRUE(tmux.WaitForExit());
}

TEST(ScreenTerminalTest, DumpFileShowsWhatTheSysopSees) {
  Board board;
  RunSpec spec;
  spec.program = kProbe;
  // One key for each of the three steps, read from plain input instead of a terminal.
  spec.input = "abc";
  spec.env = {{"QOV_SCREEN_DUMP", board.Path("screen.dump")}};
  RunResult r = board.Run(spec);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");  // no terminal: nothing drawn
  auto frames = ReadScreenDump(board.Path("screen.dump"));
  ASSERT_EQ(frames.size(), 3u);
  // The dump holds single-byte characters, so here a position is a column: 1 + 12 + 66 + 1 = 80.
  EXPECT_EQ(frames[0].Row(1), "\xba Yellow text" + std::string(66, ' ') + "\xba");
  EXPECT_EQ(frames[0].Attr(2, 1), 0x0E);
  EXPECT_EQ(frames[0].Attr(0, 0), 0x1F);
  EXPECT_TRUE(frames[1].Contains("\xb3Press any key."));
  EXPECT_TRUE(frames[1].cursorTall);
  // The pop-up's inside starts at column 14, and the 14 characters of "Press any key." put the
  // cursor at 28.
  EXPECT_EQ(frames[1].cursorColumn, 28);
  EXPECT_EQ(frames[1].cursorRow, 11);
  EXPECT_FALSE(frames[2].Contains("Press any key."));
  EXPECT_FALSE(frames[2].cursorVisible);
}

}  // namespace
}  // namespace qov::test
