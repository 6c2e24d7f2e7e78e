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

// A TCP port nobody listens on just now.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// True when something listens on the port (looked up in /proc, so that the
// look does not take socat's one connection).
bool Listening(int port) {
  std::istringstream tcp(test::ReadProcFile("/proc/net/tcp"));
  std::string line;
  char want[16];
  std::snprintf(want, sizeof want, ":%04X ", port);
  while (std::getline(tcp, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if ((local + " ").find(want) != std::string::npos && state == "0A") return true;
  }
  return false;
}

// Processes (other than this test) whose working directory lies in dir.
std::vector<pid_t> RunningIn(const std::string& dir) {
  std::vector<pid_t> found;
  std::error_code ec;
  std::string real = fs::canonical(dir, ec).string();
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec2;
    std::string cwd = fs::read_symlink(e.path() / "cwd", ec2).string();
    if (ec2 || (cwd != real && cwd.rfind(real + "/", 0) != 0)) continue;
    pid_t pid = static_cast<pid_t>(std::stol(name));
    if (pid != getpid()) found.push_back(pid);
  }
  return found;
}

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
