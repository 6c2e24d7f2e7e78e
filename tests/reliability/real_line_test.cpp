// A real line: the menu shell runs on a pseudo-terminal behind socat, as a
// host runs it for a caller on a TCP port, and a real telnet client (itself
// on a terminal) drives it into the file finder door and a search. Then the
// client is killed. The shell and the door must end promptly: nothing of
// the board may still run, and the door's scratch directory must be gone.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "reliability/sweep_scenarios.h"
#include "reliability/sweep_support.h"

namespace qov::sweep {
namespace {

namespace fs = std::filesystem;
using test::Board;

TEST(RealLine, TelnetCallerDropsInsideADoor) {
  for (const char* tool : {"/usr/bin/socat", "/usr/bin/telnet"}) {
    if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed (tools/install-deps.sh)";
  }
  int rounds = Size(1, 5);
  long long worst = 0;
  for (int round = 0; round < rounds; ++round) {
    Board b;
    b.WriteText("QOVENTR3.MNU", {"HOSTMAIN:" + b.dir(), "D;F;Find files;doors/find.sh FJOHN LSMITH HY",
                                 "X;Q;Goodbye"});
    b.MakeDir("doors");
    b.WriteScript("doors/find.sh", "exec " + test::BinPath("qovfind3") + " \"$@\"\n");
    b.WriteText("doors/QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
    b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101));
    b.WriteText("FILES.HST", {b.Path("open") + ";0;Utilities"});
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) lines.push_back(ListLine("ZIP" + std::to_string(i) + ".ZIP", "Zipped"));
    b.WriteText("open/XXXXXXXX.XXX", lines);

    // The host's side: one caller on a TCP port, the shell on a terminal of
    // its own in a session of its own.
    int port = FreePort();
    Child host;
    Child::Options h;
    h.argv = {"/usr/bin/socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr",
              "EXEC:" + test::BinPath("qoventr3") + " FJOHN LSMITH,pty,setsid,ctty,raw,echo=0,stderr"};
    h.cwd = b.dir();
    h.env = {{"PATH", "/usr/bin:/bin"}};
    ASSERT_TRUE(host.Start(h));
    ASSERT_TRUE(test::WaitUntil([&] { return Listening(port); })) << host.output();

    // The caller: telnet on a terminal.
    Child caller;
    Child::Options c;
    c.argv = {"/usr/bin/telnet", "127.0.0.1", std::to_string(port)};
    c.pty = true;
    c.env = {{"TERM", "ansi"}};
    ASSERT_TRUE(caller.Start(c));
    ASSERT_TRUE(caller.WaitForOutput("Select:")) << caller.output();
    caller.Send("F\r");
    ASSERT_TRUE(caller.WaitForOutput("(Q)uit: ")) << caller.output();
    caller.Send("SZIP\r");
    ASSERT_TRUE(caller.WaitForOutput("More? Y/N")) << caller.output();
    ASSERT_TRUE(fs::exists(b.Path("doors/FIND3$$$"))) << "the door's scratch directory";
    ASSERT_FALSE(RunningIn(b.dir()).empty());

    long long start = NowMs();
    caller.Signal(SIGKILL);
    caller.Wait();
    test::WaitUntil([&] { return RunningIn(b.dir()).empty() && !fs::exists(b.Path("doors/FIND3$$$")); });
    long long took = NowMs() - start;
    worst = std::max(worst, took);
    EXPECT_TRUE(RunningIn(b.dir()).empty()) << "still running " << took << " ms after the caller dropped";
    EXPECT_FALSE(fs::exists(b.Path("doors/FIND3$$$"))) << "scratch directory left";
    std::optional<int> hostEnd = host.Wait();
    EXPECT_TRUE(hostEnd.has_value()) << "socat still running";
    if (HasFailure()) return;
  }
  std::printf("[sweep] real line: %d dropped telnet callers, everything gone within %lld ms\n", rounds, worst);
  ReportFigure("line", "telnet", std::to_string(rounds) + " dropped callers, all ended within " +
                                     std::to_string(worst) + " ms");
}

}  // namespace
}  // namespace qov::sweep
