#include "platform/process.h"

#include "harness/board.h"
#include "platform/console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace qov::platform;

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::create_directory(dir_ + "/doors");
    // A stand-in door that records its arguments, one a line.
    Script("doors/find", "for a in \"$@\"; do echo \"$a\"; done > args.out\nexit 3\n");
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
  }
  void Script(const std::string& rel, const std::string& body) {
    std::ofstream(dir_ + "/" + rel) << "#!/bin/sh\n" << body;
    chmod((dir_ + "/" + rel).c_str(), 0755);
  }
  std::string Read(const std::string& rel) {
    std::ifstream f(dir_ + "/" + rel);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  fs::path old_;
  qov::test::Board board_;
  std::string dir_ = board_.dir();
};

TEST_F(ProcessTest, DosExeNameRunsTheBareExecutable) {
  EXPECT_EQ(FindProgram("DOORS\\FIND.EXE"), "doors/find");
  auto rc = RunProgram("DOORS\\FIND.EXE", {"$(touch pwned)", ";touch pwned", "A B"});
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 3);
  // The words arrive literally; nothing was run by a shell.
  EXPECT_EQ(Read("args.out"), "$(touch pwned)\n;touch pwned\nA B\n");
  EXPECT_FALSE(fs::exists(dir_ + "/pwned"));
}

TEST_F(ProcessTest, MissingOrNotExecutableCannotStart) {
  EXPECT_FALSE(RunProgram("NOPE.EXE", {}));
  std::ofstream(dir_ + "/plain.txt") << "x";
  EXPECT_FALSE(RunProgram("PLAIN.TXT", {}));
}

TEST_F(ProcessTest, ScriptRunsThroughTheInterpreterWithWords) {
  std::ofstream(dir_ + "/job.bat") << "echo \"$1\" > job.out\n";
  unsetenv("COMSPEC");
  auto rc = RunScript("JOB.BAT", {"`touch pwned`"});
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  EXPECT_EQ(Read("job.out"), "`touch pwned`\n");
  EXPECT_FALSE(fs::exists(dir_ + "/pwned"));
}

// The programs ignore SIGPIPE themselves (a caller's dropped line is seen
// as a failed write) and may block signals around their work; a child
// starts with the default action and the mask the program started with.
TEST_F(ProcessTest, ChildStartsWithTheSignalsTheProgramFound) {
  StartConsole();
  // Read by the shell itself, which blocks signals while it starts a command.
  Script("pipe",
         "while read -r l; do case $l in Sig[BI]*) echo \"$l\";; esac; done </proc/self/status >sig.out\n"
         "kill -PIPE $$\nexit 0\n");
  sigset_t term, was;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, &was);
  auto rc = RunProgram("PIPE", {});
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 128 + SIGPIPE);
  std::string sig = Read("sig.out");
  auto mask = [&](const std::string& name) {
    std::size_t at = sig.find(name + ":\t");
    return at == std::string::npos ? ~0ULL : std::stoull(sig.substr(at + name.size() + 2, 16), nullptr, 16);
  };
  EXPECT_EQ(mask("SigBlk") & (1ULL << (SIGTERM - 1)), 0u) << sig;
  EXPECT_EQ(mask("SigIgn") & (1ULL << (SIGPIPE - 1)), 0u) << sig;
}

}  // namespace

TEST(TailWords, SplitAtBlanksOnly) {
  EXPECT_EQ(TailWords("  A,B  \"c d\" ;x\t "),
            (std::vector<std::string>{"A,B", "\"c", "d\"", ";x\t"}));
  EXPECT_TRUE(TailWords("   ").empty());
}
