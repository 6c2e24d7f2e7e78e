// A real sshd, started here on a loopback port with a host key made for the
// test and qovnode as its forced command, reached with the real ssh client
// in a terminal: the same logon as over telnet, on the login's terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "node/line_board.h"

namespace qov::test {
namespace {

using sweep::Child;
using sweep::NowMs;

TEST(QovnodeSsh, RealClientLogsOnThroughSshd) {
  for (const char* tool : {"/usr/sbin/sshd", "/usr/bin/ssh", "/usr/bin/ssh-keygen", "/usr/bin/tmux"}) {
    if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed (tools/install-deps.sh)";
  }
  if (getuid() != 0) GTEST_SKIP() << "sshd logs callers on as root here";
  // sshd's own place for its unprivileged half.
  mkdir("/run/sshd", 0755);
  LineBoard lb;
  Board keys;
  for (const std::string& key : {keys.Path("host_key"), keys.Path("caller_key")}) {
    std::string cmd = "/usr/bin/ssh-keygen -q -t ed25519 -N '' -f " + ShellQuote(key) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  keys.WriteBytes("authorized_keys", keys.Read("caller_key.pub"));
  chmod(keys.Path("authorized_keys").c_str(), 0600);
  int port = sweep::FreePort();
  keys.WriteBytes("sshd_config",
                  "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\n" +
                      "HostKey " + keys.Path("host_key") + "\nPidFile " + keys.Path("sshd.pid") +
                      "\nAuthorizedKeysFile " + keys.Path("authorized_keys") +
                      "\nPasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
                      "PermitRootLogin prohibit-password\nStrictModes no\nPrintMotd no\n"
                      "ForceCommand cd " + ShellQuote(lb.node()) + " && exec " + BinPath("qovnode") + "\n");
  Child sshd;
  Child::Options o;
  o.argv = {"/usr/sbin/sshd", "-D", "-e", "-f", keys.Path("sshd_config")};
  ASSERT_TRUE(sshd.Start(o));
  long long deadline = NowMs() + 10000;
  while (!sweep::Listening(port) && NowMs() < deadline && sshd.running()) sweep::SleepMs(20);
  ASSERT_TRUE(sweep::Listening(port)) << sshd.output();

  {
    TmuxSession t("/usr/bin/ssh -tt -p " + std::to_string(port) + " -i " + ShellQuote(keys.Path("caller_key")) +
                      " -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes"
                      " -o LogLevel=ERROR root@127.0.0.1",
                  keys.dir());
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
  sshd.Signal(SIGTERM);
  sshd.Wait(kPatienceMs);
}

}  // namespace
}  // namespace qov::test
