// A real sshd, started here on a loopback port with a host key made for the
// test and qovnode as its forced command, reached with the real ssh client
// in a terminal: the same logon as over telnet, on the login's terminal.
#include <gtest/gtest.h>

#include <unistd.h>

#include "node/line_board.h"
#include "node/ssh_server.h"

namespace qov::test {
namespace {

TEST(QovnodeSsh, RealClientLogsOnThroughSshd) {
  std::string missing = SshMissing();
  if (missing.empty() && access("/usr/bin/tmux", X_OK) != 0) missing = "/usr/bin/tmux is not installed";
  if (!missing.empty()) GTEST_SKIP() << missing;
  LineBoard lb;
  SshServer sshd;
  ASSERT_TRUE(sshd.Start(lb.node())) << sshd.output();

  {
    TmuxSession t(sshd.ClientCommand(), sshd.dir());
    ASSERT_TRUE(LogOnInTerminal(t, "y", "John", "Smith", "secret")) << t.Capture() << sshd.output();
    EXPECT_EQ(t.Capture().find("secret"), std::string::npos);
    t.SendText("F");
    ASSERT_TRUE(t.WaitFor("(Q)uit:")) << t.Capture();
    t.SendText("Q");
    ASSERT_TRUE(t.WaitFor("G - Goodbye")) << t.Capture();
    t.SendText("G");
    ASSERT_TRUE(t.WaitForExit(kPatienceMs)) << "ssh still connected";
  }
  std::vector<std::string> log = CallLines(lb.b.Read("host/LOGS/HOST.LOG"));
  ASSERT_EQ(log.size(), 2u) << lb.b.Read("host/LOGS/HOST.LOG");
  EXPECT_EQ(log[0].substr(11, 12), "| JOHN SMITH");
  // sshd hands the caller's address over.
  EXPECT_NE(log[0].find("BAUD from 127.0.0.1 node 1 terminal"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("| Elapsed"), std::string::npos);
  users::UserRecord john =
      RecordAt(lb.b.Read("host/USER.HST"), 0);
  EXPECT_EQ(john.lastCallDate.value, TodayPacked());
}

}  // namespace
}  // namespace qov::test
