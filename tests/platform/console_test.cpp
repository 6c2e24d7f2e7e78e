#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "harness/board.h"
#include "harness/harness.h"

using namespace qov::test;

namespace {

RunResult Probe(const std::string& input, std::vector<std::string> args = {},
                std::vector<std::pair<std::string, std::string>> env = {}) {
  RunSpec spec;
  spec.program = QOV_TEST_BIN_DIR "/console_probe";
  spec.input = input;
  spec.args = std::move(args);
  spec.env = std::move(env);
  return RunBinary(spec);
}

TEST(Console, KeysAndExtendedKeys) {
  RunResult r = Probe("a\x1b[A\x7fq");
  EXPECT_EQ(r.out, "97 0 72 8 113 \xc4\r\nbye\r\n");
  EXPECT_EQ(r.exitCode, 0);
}

TEST(Console, EndOfInputEndsTheWaitThroughTheExitHandlers) {
  RunResult r = Probe("x");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "120 bye\r\n");
}

TEST(Console, LoneEscapeAfterTheTimeout) {
  RunResult r = Probe("\x1b");
  EXPECT_EQ(r.out, "27 bye\r\n");
}

TEST(Console, CtrlCIsAKeyOrTheBreakEvent) {
  EXPECT_EQ(Probe("\x03q").out, "3 113 \xc4\r\nbye\r\n");
  // Watching for Ctrl-C: no key, the flag is set for the next key.
  EXPECT_EQ(Probe("\x03q", {"watch"}).out, "113! \xc4\r\nbye\r\n");
  // A program that a break ends leaves at the Ctrl-C, through its exit handlers.
  RunResult r = Probe("a\x03q", {"exit"});
  EXPECT_EQ(r.out, "97 bye\r\n");
  EXPECT_EQ(r.exitCode, 0);
}

TEST(Console, AHangUpDuringARewriteLeavesTheOldFileAndNoTemporary) {
  Board board;
  board.WriteBytes("OUT.TXT", "old");
  RunSpec spec;
  spec.program = QOV_TEST_BIN_DIR "/console_probe";
  spec.args = {"rewrite"};
  RunResult r = board.Run(spec);
  EXPECT_EQ(r.out, "bye\r\n");
  EXPECT_EQ(board.Read("OUT.TXT"), "old");
  EXPECT_EQ(board.List(), std::vector<std::string>{"OUT.TXT"});
}

TEST(Console, Utf8Charset) {
  RunResult r = Probe("q", {}, {{"QOV_CHARSET", "utf-8"}});
  EXPECT_EQ(r.out, "113 \xe2\x94\x80\r\nbye\r\n");
}

TEST(Console, Utf8CharsetHomesTheCursorAfterAClear) {
  EXPECT_EQ(Probe("", {"clear"}, {{"QOV_CHARSET", "utf-8"}}).out,
            "\x1b[2J\x1b[H\x1b\x1b[2J\x1b[Hzbye\r\n");
  // Callers' own terminals get the bytes unchanged.
  EXPECT_EQ(Probe("", {"clear"}).out, "\x1b[2J\x1b\x1b[2Jzbye\r\n");
}

// Output sent into a file replaces an existing file only once it is
// complete: a program ended half-way (here by the end of its input) leaves
// the old file, and no temporary file beside it.
TEST(Console, RedirectedOutputReplacesTheFileOnlyWhenComplete) {
  Board b;
  b.WriteBytes("OUT.ANS", "old");
  RunResult ended = Probe("", {"redirect", b.Path("OUT.ANS")});
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(b.Read("OUT.ANS"), "old");
  EXPECT_EQ(b.List(), std::vector<std::string>{"OUT.ANS"});
  RunResult done = Probe("c", {"redirect", b.Path("OUT.ANS")});
  EXPECT_EQ(done.exitCode, 0);
  EXPECT_EQ(b.Read("OUT.ANS"), std::string(200000, 'n'));
  EXPECT_EQ(b.List(), std::vector<std::string>{"OUT.ANS"});
  // A device stays a device.
  EXPECT_EQ(Probe("c", {"redirect", "/dev/null"}).exitCode, 0);
}

// SIGHUP while the program waits for a key on a terminal: the exit handler
// writes its text, and the output it leaves must not cut the clean-up short
// before the terminal gets its modes back.
TEST(Console, HangupOnATerminalRestoresItsModes) {
  int master = -1;
  termios before{};
  pid_t pid = ForkOnTerminal(master, before);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(QOV_TEST_BIN_DIR "/console_probe", "console_probe", static_cast<char*>(nullptr));
    _exit(127);
  }
  termios now{};
  ASSERT_TRUE(WaitUntil([&] { return tcgetattr(master, &now) == 0 && !(now.c_lflag & ICANON); }))
      << "never in raw mode";
  kill(pid, SIGHUP);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  tcgetattr(master, &now);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  EXPECT_NE(out.find("bye"), std::string::npos);
  close(master);
}

// Output far larger than the terminal holds, to a caller who reads it
// slowly: every line arrives whole and in order. A hang-up while the
// terminal is full and nobody reads ends the program all the same.
TEST(Console, OutputToAFullTerminalArrivesWholeOrEndsOnAHangUp) {
  for (bool hangUp : {false, true}) {
    int master = -1;
    termios before{};
    pid_t pid = ForkOnTerminal(master, before);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(QOV_TEST_BIN_DIR "/console_probe", "console_probe", "flood", static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string out;
    char buf[512];
    std::size_t want = hangUp ? 4096 : std::string::npos;
    while (out.size() < want && out.find("end\r") == std::string::npos) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    if (hangUp) kill(pid, SIGHUP);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << hangUp;
    close(master);
    if (hangUp) continue;
    // The terminal's own output processing may add CRs: lines are compared.
    std::erase(out, '\r');
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += std::to_string(100000 + i) + "\n";
    expected += "end\n";
    EXPECT_EQ(out.substr(0, expected.size()), expected);
  }
}

// A hang-up while a child program runs (the host signals this program
// alone): the child is ended too and the program follows at once.
TEST(Console, HangupWhileAChildRunsEndsBoth) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(QOV_TEST_BIN_DIR "/console_probe", "console_probe", "child", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char buf[64];
  ASSERT_GT(read(out[0], buf, sizeof buf), 0);  // "waiting": the child starts
  // The child program runs (its own name, not the probe's copy before exec).
  ASSERT_TRUE(WaitUntil([&] {
    for (pid_t p : SessionProcesses(pid)) {
      if (ReadProcFile("/proc/" + std::to_string(p) + "/comm") == "sleep\n") return true;
    }
    return false;
  }));
  auto start = std::chrono::steady_clock::now();
  kill(pid, SIGHUP);
  int status = 0;
  waitpid(pid, &status, 0);
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
                     .count();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child sleeps 30 s: a program that waited for it would take that long.
  EXPECT_LT(seconds, 20);
  EXPECT_TRUE(WaitUntil([&] { return SessionProcesses(pid).empty(); })) << "the child program is still running";
  kill(-pid, SIGKILL);
  close(out[0]);
}

}  // namespace
