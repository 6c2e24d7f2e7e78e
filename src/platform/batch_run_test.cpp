/*
 * Runs each case in a forked child, because the code under test ends its process, and compares the
 * exit status and the output. InChild sets up the descriptors, runs the body and collects a
 * ChildEnd; a body that returns instead of ending the program shows up as status 99.
 */
#include "platform/batch_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

using namespace qov::platform;

namespace {

struct ChildEnd {
  // Is -1 when the child did not exit by itself, for example when a signal killed it.
  int status = -1;
  std::string out, err;
};

std::string Drain(int fd) {
  std::string bytes;
  char buf[512];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

// Runs the body in a child whose standard output is a pipe, or a terminal
// (the pseudo-terminal's other side is read as its output), and whose
// standard error is a pipe.
ChildEnd InChild(bool terminal, const std::function<void()>& body) {
  int out[2], err[2];
  EXPECT_EQ(pipe(err), 0);
  int master = -1;
  if (terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    out[0] = master;
    out[1] = open(ptsname(master), O_RDWR | O_NOCTTY);
  } else {
    EXPECT_EQ(pipe(out), 0);
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    body();
    // _exit keeps the child from returning into the test runner and going on with the remaining
    // tests there.
    _exit(99);
  }
  // The parent's copies of the write ends must go, or Drain would never see the end of its input.
  close(out[1]);
  close(err[1]);
  ChildEnd end;
  // Standard output is read only after the child has ended, so a body must write less there than a
  // pipe holds, or both sides wait for ever.
  end.err = Drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  end.out = Drain(out[0]);  // a terminal's side reads EIO once the child is gone
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

TEST(BatchRun, FailureGoesToStandardErrorOnlyWhenOutputIsNoTerminal) {
  for (bool terminal : {false, true}) {
    ChildEnd end = InChild(terminal, [] {
      SetProgramName("qovtest3");
      FailRun("\r\nUnable to find C:\\BBS\\HOST.LOG\r\n\r\n", kExitFailed);
    });
    EXPECT_EQ(end.status, kExitFailed) << terminal;
    EXPECT_EQ(end.err, terminal ? "" : "qovtest3: Unable to find C:\\BBS\\HOST.LOG\n");
  }
}

TEST(BatchRun, OnlyTheFirstFailureOfARunIsReported) {
  ChildEnd end = InChild(false, [] {
    SetProgramName("qovtest3");
    ReportFailure("\r\nCorrect Syntax is :-\r\n\r\n  QOVTEST3 (<directory> )\r\n\r\n");
    // This second message is dropped, yet its status 2 still ends the run.
    FailRun("Unable to write X", kExitBadCommand);
  });
  EXPECT_EQ(end.status, kExitBadCommand);
  EXPECT_EQ(end.err, "qovtest3: Correct Syntax is :- QOVTEST3 (<directory> )\n");
}

TEST(BatchRun, HelpAndVersionAloneEndTheProgram) {
  const ProgramInfo info{"qovtest3", "QOVTEST3 v1.00", "Usage: qovtest3 FILE\n"};
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"--help"}, 0, "Usage: qovtest3 FILE\n"},
      {{"--version"}, 0, "QOVTEST3 v1.00 (" + std::string(kSuiteVersion) + ")\n"},
      {{"--help", "x"}, 99, ""},  // left to the program
      {{"/H"}, 99, ""},
      {{}, 99, ""},
  };
  for (const auto& c : cases) {
    ChildEnd end = InChild(false, [&] {
      std::vector<char*> argv{const_cast<char*>("qovtest3")};
      for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      // The closing null is not counted, so the row without arguments passes an argc of 1.
      HandleStandardOptions(static_cast<int>(argv.size() - 1), argv.data(), info);
    });
    EXPECT_EQ(end.status, c.status) << c.args.size();
    EXPECT_EQ(end.out, c.out);
    EXPECT_EQ(end.err, "");
  }
}

}  // namespace
