// make online's script: a port another program holds ends it at once with
// the reason, before anything is started.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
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

}  // namespace
