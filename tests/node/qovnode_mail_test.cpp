// Messages through the front door with a real telnet client in tmux: one
// caller writes to another, the other is told of his new mail as he logs
// on, gets the menu's notice too and reads it, is not told again at his
// next call, and the sysop's tool then shows the message.
#include <gtest/gtest.h>

#include <unistd.h>

#include "harness/user_file.h"
#include "node/line_board.h"

namespace qov::test {
namespace {

using sweep::Child;

TEST(QovnodeTelnet, CallerWritesAnotherReadsAndTheSysopSeesIt) {
  for (const char* tool : {"/usr/bin/socat", "/usr/bin/telnet", "/usr/bin/tmux"}) {
    if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed (tools/install-deps.sh)";
  }
  LineBoard lb;
  // The small board gets a message base of one area, read by the door from
  // the doors' directory, and a second caller.
  lb.b.MakeDir("mail");
  lb.b.WriteText("board/doors/QOVMESS3.CNF", {"HOSTMAIN: " + lb.b.Path("host"),
                                              "HOSTMESS: " + lb.b.Path("mail"), "SYSOP: JOHN SMITH",
                                              "VERSION: 3.1"});
  lb.b.WriteScript("board/doors/read.sh", "exec " + BinPath("qovread3") + " \"$@\"\n");
  lb.b.WriteText("board/QOVENTR3.MNU",
                 {"HOSTMAIN:" + lb.b.Path("host"), "HEAD:^X2The Test Board",
                  "D;F;Find files;doors/find.sh A%ANSI H%HOTKEY F%FIRST L%LAST",
                  "D;M;Your mail;doors/read.sh MY CN F%FIRST L%LAST",
                  "D;R;Read and write messages;doors/read.sh A%ANSI H%HOTKEY F%FIRST L%LAST",
                  "X;G;Goodbye"});
  lb.b.WriteBytes("host/USER.HST", UserBytes({"JOHN SMITH", "SECRET", 5, false, true, 900101}) +
                                       UserBytes({"ANNA BELL", "LIGHT", 5, false, true, 900101}));
  lb.b.GiveTo(kBoardUid, kBoardGid);

  int port = sweep::FreePort();
  Child host;
  ASSERT_TRUE(ServeOnPort(host, lb, port)) << host.output();
  const std::string telnet = "telnet 127.0.0.1 " + std::to_string(port);
  const std::string prompt = "[A]reas [Q]uit:";

  {
    TmuxSession t(telnet, lb.node());
    ASSERT_TRUE(LogOnInTerminal(t, "n", "john", "smith", "SECRET")) << t.Capture();
    t.SendText("R");
    ASSERT_TRUE(t.WaitFor(prompt)) << t.Capture();
    TypeLine(t, "W");
    ASSERT_TRUE(t.WaitFor("To (ALL for everybody):")) << t.Capture();
    TypeLine(t, "anna bell");
    ASSERT_TRUE(t.WaitFor("Subject:")) << t.Capture();
    TypeLine(t, "Harbour news");
    ASSERT_TRUE(t.WaitFor("Private message? (Y/N)")) << t.Capture();
    t.SendText("N");  // the caller's hot keys: one key answers
    ASSERT_TRUE(t.WaitFor("gives the commands")) << t.Capture();
    TypeLine(t, "Boats at noon.");
    TypeLine(t, "/");
    TypeLine(t, "S");
    ASSERT_TRUE(t.WaitFor("Message posted.")) << t.Capture();
    TypeLine(t, "Q");
    ASSERT_TRUE(t.WaitFor("G - Goodbye")) << t.Capture();
    t.SendText("G");
    ASSERT_TRUE(t.WaitFor("Connection closed by foreign host.", kPatienceMs)) << t.Capture();
  }
  {
    // Anna is told of her new mail as she logs on, before the menu.
    TmuxSession t(telnet, lb.node());
    ASSERT_TRUE(GiveName(t, "n", "anna", "bell") && t.WaitFor("Password:")) << t.Capture();
    TypeLine(t, "LIGHT");
    ASSERT_TRUE(t.WaitFor("You have 1 new messages to you")) << t.Capture();
    ASSERT_TRUE(t.WaitFor("Press: [RETURN]..")) << t.Capture();
    EXPECT_EQ(t.Capture().find("F - Find files"), std::string::npos) << t.Capture();
    TypeLine(t, "");
    ASSERT_TRUE(t.WaitFor("F - Find files")) << t.Capture();
    t.SendText("M");
    ASSERT_TRUE(t.WaitFor("You have 1 new messages to you")) << t.Capture();
    ASSERT_TRUE(t.WaitFor("G - Goodbye")) << t.Capture();
    t.SendText("R");
    ASSERT_TRUE(t.WaitFor(prompt)) << t.Capture();
    TypeLine(t, "");
    ASSERT_TRUE(t.WaitFor("Boats at noon.")) << t.Capture();
    std::string screen = t.Capture();
    EXPECT_NE(screen.find("From: JOHN SMITH"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Subject: Harbour news"), std::string::npos) << screen;
    TypeLine(t, "Q");
    ASSERT_TRUE(t.WaitFor("G - Goodbye")) << t.Capture();
    t.SendText("G");
    ASSERT_TRUE(t.WaitFor("Connection closed by foreign host.", kPatienceMs)) << t.Capture();
  }
  {
    // Read once, it is no longer new: her next log-on goes straight to the menu.
    TmuxSession t(telnet, lb.node());
    ASSERT_TRUE(LogOnInTerminal(t, "n", "anna", "bell", "LIGHT")) << t.Capture();
    EXPECT_EQ(t.Capture().find("new messages"), std::string::npos) << t.Capture();
    t.SendText("G");
    ASSERT_TRUE(t.WaitFor("Connection closed by foreign host.", kPatienceMs)) << t.Capture();
  }

  // The sysop's tool on the same base: the message, received by Anna.
  TmuxSession sysop("sh -c " + ShellQuote(BinPath("qovmess3") + " /A; echo AFTER; sleep 30"),
                    lb.b.Path("board/doors"), 80, 25, {{"LC_ALL", "C.UTF-8"}, {"PATH", "/usr/bin:/bin"}});
  ASSERT_TRUE(sysop.WaitFor("Total: 1")) << sysop.Capture();
  std::string screen = sysop.Capture();
  EXPECT_NE(screen.find(" Subject: Harbour news"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Boats at noon."), std::string::npos) << screen;
  EXPECT_NE(screen.find("JOHN SMITH"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ANNA BELL"), std::string::npos) << screen;
  host.Signal(SIGTERM);
  host.Wait(kPatienceMs);
}

}  // namespace
}  // namespace qov::test
