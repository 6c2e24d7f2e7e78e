// QOVMESS3 in a real terminal: a two-area base browsed with the arrow keys,
// caller text shown only as glyphs, the external editor given the terminal
// and the screen drawn again after it.
#include "messages/mess_board.h"

namespace qov::test {
namespace {

using TerminalTest = MessTest;

TEST_F(TerminalTest, BrowseTwoAreasWithArrowKeys) {
  board.WriteScript("edit.sh",
                    "printf 'EDITOR RUNNING\\n'\nread word\n"
                    "printf 'typed %s\\r\\n' \"$word\" >> \"$1\"\n");
  MultiArea({"A;0;First area", "B;0;Second area"}, "EDITOR: " + board.Path("edit.sh") + "\r\n");
  Index("A/", {Msg{.text = 1, .to = "MARY", .subject = "Evil\x1b[2Jsubject\x07"},
               Msg{.text = 2, .subject = "Second"}});
  Index("B/", {Msg{.text = 1, .subject = "Over there"}});
  board.WriteBytes("A/1.MSG", "Clear\x1b[H\x1b[2Jscreen\r\n");

  std::string command = BinPath("qovmess3") + " /A";
  TmuxSession tmux("sh -c " + ShellQuote(command + "; echo AFTER; sleep 30"), board.dir(), 80,
                   25, {{"LC_ALL", "C.UTF-8"}, {"PATH", "/usr/bin:/bin"}});
  ASSERT_TRUE(tmux.WaitFor("Total: 2")) << tmux.Capture();
  std::string screen = tmux.Capture();
  // Escape sequences and bells from the base arrive as their pictures.
  EXPECT_NE(screen.find("Evil\u2190[2Jsubject\u2022"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Clear\u2190[H\u2190[2Jscreen"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Area:  1 - First area"), std::string::npos) << screen;

  tmux.SendKeys({"Right"});
  ASSERT_TRUE(tmux.WaitFor(" Subject: Second")) << tmux.Capture();
  tmux.SendKeys({"Left"});
  ASSERT_TRUE(tmux.WaitFor(" Subject: Evil")) << tmux.Capture();

  // The editor has the terminal in its normal mode: a typed line is read.
  tmux.SendText("E");
  ASSERT_TRUE(tmux.WaitFor("EDITOR RUNNING")) << tmux.Capture();
  tmux.SendText("fine");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("typed fine")) << tmux.Capture();
  screen = tmux.Capture();
  EXPECT_EQ(screen.find("EDITOR RUNNING"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Edit: (K)ill"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Total: 2"), std::string::npos) << screen;

  tmux.SendText("Q");
  ASSERT_TRUE(tmux.WaitFor("Change Area")) << tmux.Capture();
  tmux.SendText("2");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Area:  2 - Second area")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find(" Subject: Over there"), std::string::npos);
  tmux.SendText("Q");
  ASSERT_TRUE(tmux.WaitFor("Change Area")) << tmux.Capture();
  tmux.SendText("q");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("AFTER")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Finished with QOVMESS3 V3.56"), std::string::npos)
      << tmux.Capture();
  EXPECT_EQ(board.Read("A/1.MSG"), "Clear\x1b[H\x1b[2Jscreen\r\ntyped fine\r\n");
}

// In a terminal too small for the screen the sysop sees only the notice, so
// K and Y kill nothing; the resized terminal shows the browser at once.
TEST_F(TerminalTest, KeysActOnNothingWhileTheTerminalIsTooSmall) {
  SingleArea();
  Index("", {Msg{.text = 1, .subject = "Keep me"}, Msg{.text = 2, .subject = "Me too"}});
  board.WriteBytes("MSG/1.MSG", "text\r\n");
  board.WriteBytes("MSG/2.MSG", "text\r\n");
  TmuxSession tmux(BinPath("qovmess3") + " /A", board.dir(), 70, 20, {{"LC_ALL", "C.UTF-8"}});
  ASSERT_TRUE(tmux.WaitFor("this terminal has 70 x 20.")) << tmux.Capture();
  tmux.SendText("K");
  tmux.SendText("Y");
  // Two more small sizes, each shown: by the second the keys typed before
  // the first have been read.
  tmux.Resize(70, 24);
  ASSERT_TRUE(tmux.WaitFor("this terminal has 70 x 24.")) << tmux.Capture();
  tmux.Resize(75, 24);
  ASSERT_TRUE(tmux.WaitFor("this terminal has 75 x 24.")) << tmux.Capture();
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitFor("Total: 2")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find(" Subject: Keep me"), std::string::npos) << tmux.Capture();
  EXPECT_EQ(ReadIndex().size(), 2u);
}

}  // namespace
}  // namespace qov::test
