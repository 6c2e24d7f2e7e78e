// A real telnet client in a real terminal (tmux), through socat on a
// loopback port, to qovnode and the real shell and door: a sign-up, hot
// keys at once, a file search, a normal good-bye; then a logon and a caller
// who drops inside the door. The files afterwards, and the last-caller
// bulletin read from the call log.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "node/line_board.h"

namespace qov::test {
namespace {

namespace fs = std::filesystem;
using sweep::Child;
using sweep::NowMs;

// The telnet client of this test, by its exact command line.
pid_t TelnetPid(int port) {
  std::string want = std::string("telnet") + '\0' + "127.0.0.1" + '\0' + std::to_string(port) + '\0';
  for (const auto& e : fs::directory_iterator("/proc")) {
    if (ReadProcFile((e.path() / "cmdline").string()) == want) return static_cast<pid_t>(std::stol(e.path().filename()));
  }
  return -1;
}

TEST(QovnodeTelnet, RealClientSignsUpSearchesAndDrops) {
  for (const char* tool : {"/usr/bin/socat", "/usr/bin/telnet", "/usr/bin/tmux"}) {
    if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed (tools/install-deps.sh)";
  }
  LineBoard lb;
  int port = sweep::FreePort();
  Child host;
  ASSERT_TRUE(ServeOnPort(host, lb, port)) << host.output();

  {
    TmuxSession t("telnet 127.0.0.1 " + std::to_string(port), lb.node());
    ASSERT_TRUE(GiveName(t, "y", "Mary", "Jones")) << t.Capture();
    ASSERT_TRUE(t.WaitFor("Sign up as a new caller?")) << t.Capture();
    t.SendText("y");
    ASSERT_TRUE(t.WaitFor("Choose a password"));
    TypeLine(t, "harbour");
    ASSERT_TRUE(t.WaitFor("Type it once more"));
    TypeLine(t, "harbour");
    ASSERT_TRUE(t.WaitFor("without RETURN?"));
    t.SendText("y");
    ASSERT_TRUE(t.WaitFor("F - Find files")) << t.Capture();
    EXPECT_EQ(t.Capture().find("harbour"), std::string::npos);
    // One key, no RETURN: the client is in character mode from the start.
    t.SendText("F");
    ASSERT_TRUE(t.WaitFor("(Q)uit:")) << t.Capture();
    t.SendText("S");
    ASSERT_TRUE(t.WaitFor("Search string")) << t.Capture();
    TypeLine(t, "chess");
    ASSERT_TRUE(t.WaitFor("A game of kings")) << t.Capture();
    t.SendText("Q");
    ASSERT_TRUE(t.WaitFor("G - Goodbye")) << t.Capture();
    t.SendText("G");
    ASSERT_TRUE(t.WaitFor("Connection closed by foreign host.", kPatienceMs)) << t.Capture();
  }
  ASSERT_TRUE(WaitUntil([&] { return CallLines(lb.b.Read("host/LOGS/HOST.LOG")).size() == 2; }, kPatienceMs));

  {
    TmuxSession t("telnet 127.0.0.1 " + std::to_string(port), lb.node());
    ASSERT_TRUE(LogOnInTerminal(t, "n", "mary", "jones", "HARBOUR")) << t.Capture();
    t.SendText("F");
    ASSERT_TRUE(t.WaitFor("(Q)uit:")) << t.Capture();
    ASSERT_FALSE(sweep::RunningIn(lb.b.Path("board")).empty());
    pid_t client = TelnetPid(port);
    ASSERT_GT(client, 0);
    kill(client, SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return sweep::RunningIn(lb.b.Path("board")).empty(); }, kPatienceMs))
        << "the shell or the door outlived the call";
  }
  ASSERT_TRUE(WaitUntil([&] { return CallLines(lb.b.Read("host/LOGS/HOST.LOG")).size() == 4; }, kPatienceMs))
      << lb.b.Read("host/LOGS/HOST.LOG");

  std::string users = lb.b.Read("host/USER.HST");
  ASSERT_EQ(users.size(), 146u);
  users::UserRecord mary = RecordAt(users, 1);
  EXPECT_EQ(mary.name, "MARY JONES");
  EXPECT_EQ(mary.password, "HARBOUR");
  EXPECT_EQ(mary.validationLevel, 5);
  EXPECT_TRUE(mary.ansi);
  EXPECT_TRUE(mary.hotKeys);
  EXPECT_EQ(mary.lastCallDate.value, TodayPacked());

  std::vector<std::string> log = CallLines(lb.b.Read("host/LOGS/HOST.LOG"));
  for (int call : {0, 2}) {
    EXPECT_EQ(log[call].substr(11, 12), "| MARY JONES") << log[call];
    EXPECT_NE(log[call + 1].find("| Elapsed"), std::string::npos) << log[call + 1];
  }
  RunSpec last;
  last.program = "qovlast3";
  last.args = {"LOGS", "OUT"};
  last.cwd = lb.b.Path("host");
  RunResult r = lb.b.Run(last);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(lb.b.Read("host/OUT/LASTCALL.TXT").find("The last caller was MARY JONES"), std::string::npos)
      << lb.b.Read("host/OUT/LASTCALL.TXT");
  // socat hands the caller's address over; every line of the front door has it.
  EXPECT_NE(log[0].find("BAUD from 127.0.0.1 node 1 telnet"), std::string::npos) << log[0];
  std::vector<std::string> guard = GuardLines(lb.b.Read("host/LOGS/HOST.LOG"));
  ASSERT_FALSE(guard.empty());
  for (const std::string& line : guard) EXPECT_NE(line.find(" from 127.0.0.1 node "), std::string::npos) << line;
  // The bulletin reads the log as if the front door's own lines were not there.
  lb.b.MakeDir("host/BARE");
  lb.b.MakeDir("host/BAREOUT");
  lb.b.WriteText("host/BARE/HOST.LOG", log);
  last.args = {"BARE", "BAREOUT"};
  EXPECT_EQ(lb.b.Run(last).exitCode, 0);
  EXPECT_EQ(lb.b.Read("host/OUT/LASTCALL.TXT"), lb.b.Read("host/BAREOUT/LASTCALL.TXT"));
  host.Signal(SIGTERM);
  host.Wait(kPatienceMs);
}

}  // namespace
}  // namespace qov::test
