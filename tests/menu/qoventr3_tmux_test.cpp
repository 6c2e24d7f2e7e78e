// QOVENTR3 in a real terminal: two menu levels, a door that reads from the
// terminal in its own directory, the menu drawn again afterwards, and the
// terminal's modes given back at the end.
#include <gtest/gtest.h>

#include "menu_board.h"

using namespace qov::test;
using namespace qov::test::menu;

namespace {

TEST(MenuTerminal, TwoLevelsAndADoor) {
  Board b;
  b.MakeDir("doors");
  b.WriteScript("doors/guess.sh",
                "printf 'DOOR FOR %s IN %s\\r\\nType a word: ' \"$1\" \"$(pwd)\"\n"
                "read word\nprintf 'GOT %s\\r\\n' \"$word\"\n");
  WriteStartMenu(b, {"HEAD:^X2Main board", "S;N;News;NEWS.TXT", "M;2;Games;GAMES.MNU",
                     "X;Q;Goodbye"});
  b.WriteText("GAMES.MNU", {"HEAD:^X5Games corner", "D;G;Guess;doors/guess.sh %FIRST",
                            "X;X;Back up"});
  std::string command = BinPath("qoventr3") + " FJOHN LSMITH AY";
  TmuxSession tmux("sh -c " + ShellQuote(command + "; echo; stty -a | tr ' ;' '\\n\\n' | "
                                         "grep -x -e icanon -e echo | tr '\\n' ' '; "
                                         "echo AFTER; sleep 30"),
                   b.dir(), 80, 25, {{"LC_ALL", "C.UTF-8"}});
  ASSERT_TRUE(tmux.WaitFor("Select:")) << tmux.Capture();
  std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("Main board"), std::string::npos) << screen;
  EXPECT_NE(screen.find("2 - Games"), std::string::npos) << screen;

  tmux.SendText("2");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Games corner")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Main board"), std::string::npos);  // a cleared screen

  tmux.SendText("g");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Type a word:")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("DOOR FOR JOHN IN " + b.Path("doors")), std::string::npos)
      << tmux.Capture();
  // The door gets the terminal in its normal mode: the typed line echoes.
  tmux.SendText("hello");
  ASSERT_TRUE(tmux.WaitFor("Type a word: hello")) << tmux.Capture();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Games corner")) << tmux.Capture();
  screen = tmux.Capture();
  EXPECT_EQ(screen.find("GOT hello"), std::string::npos) << screen;  // cleared for the menu
  EXPECT_NE(screen.find("G - Guess"), std::string::npos) << screen;

  tmux.SendText("x");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Main board")) << tmux.Capture();
  tmux.SendText("q");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("AFTER")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("icanon echo AFTER"), std::string::npos) << tmux.Capture();
}

}  // namespace
