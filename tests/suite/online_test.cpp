// make online's script: a port another program holds ends it at once with
// the reason, before anything is started; a restart keeps the demo board
// and the callers who signed up on it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "harness/board.h"

using namespace qov::test;

namespace {

TEST(Online, PortTakenByAnotherProgramFailsWithTheReason) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(fd, 1), 0);
  socklen_t len = sizeof a;
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
  const std::string port = std::to_string(ntohs(a.sin_port));

  Board b;
  b.MakeDir("board/BBS");
  RunSpec spec;
  spec.program = "/bin/sh";
  spec.args = {QOV_SOURCE_DIR "/tools/online.sh", QOV_BUILD_DIR, "--board", b.Path("board"),
               "--port", port};
  RunResult r = b.Run(spec);
  close(fd);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("port " + port + " is taken"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("online"), std::string::npos) << r.out;
  EXPECT_EQ(b.List("board/BBS"), std::vector<std::string>{});
}

std::string FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return std::to_string(ntohs(a.sin_port));
}

// Runs online.sh until it says the board is online, then ends it as an
// interrupt does; returns what it wrote.
std::string OnlineUntilUp(const Board& b, const std::vector<std::string>& extra) {
  int out[2];
  if (pipe(out) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    setenv("QOV_DEMO_DIR", b.Path("demo").c_str(), 1);
    std::vector<std::string> words = {"/bin/sh", QOV_SOURCE_DIR "/tools/online.sh", QOV_BUILD_DIR,
                                      "--port", FreePort()};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv("/bin/sh", argv.data());
    _exit(127);
  }
  setpgid(pid, pid);
  close(out[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; said.find("The board is online") == std::string::npos &&
                  (n = read(out[0], buf, sizeof buf)) > 0;) {
    said.append(buf, static_cast<std::size_t>(n));
  }
  kill(-pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  return said;
}

TEST(Online, RestartKeepsTheBoardAndItsCallersUnlessFresh) {
  Board b;
  // Run as root, the board runs as a user of its own, who must reach it.
  chmod(b.dir().c_str(), 0755);
  std::string said = OnlineUntilUp(b, {});
  ASSERT_NE(said.find("The board is online"), std::string::npos) << said;
  // A caller signed up meanwhile.
  std::string users = b.Read("demo/BBS/USER.HST") + std::string(73, 'N');
  b.WriteBytes("demo/BBS/USER.HST", users);
  said = OnlineUntilUp(b, {});
  EXPECT_NE(said.find("The demo board as it was"), std::string::npos) << said;
  EXPECT_EQ(b.Read("demo/BBS/USER.HST"), users);
  said = OnlineUntilUp(b, {"--fresh"});
  EXPECT_NE(said.find("The board is online"), std::string::npos) << said;
  EXPECT_NE(b.Read("demo/BBS/USER.HST"), users);
}

}  // namespace
