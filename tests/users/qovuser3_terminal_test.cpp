// QOVUSER3 on a real terminal: keys in raw mode, arrows from the terminal's
// own sequences, and Ctrl-C ending the program at once without writing the
// record on display.
#include <gtest/gtest.h>

#include <string>

#include "users/user_file_fixture.h"

using namespace qov::test;

namespace {

TEST(UserToolTerminal, ArrowsWorkAndCtrlCEndsWithoutWriting) {
  Board b;
  const std::vector<User> users{{"JOHN SMITH"}, {"ANNA SMITHSON"}};
  MakeUserBoard(b, users);
  TmuxSession tmux(ShellQuote(BinPath("qovuser3")), b.dir());
  ASSERT_TRUE(tmux.WaitFor("JOHN SMITH"));
  tmux.SendKeys({"Right"});
  ASSERT_TRUE(tmux.WaitFor("ANNA SMITHSON"));
  // A change on display, then Ctrl-C: the program ends, the file stays.
  tmux.SendKeys({"a", "C-c"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.Capture();
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes(users));
}

}  // namespace
