// What the console costs the machine: a door showing a long file writes in
// pieces of about 4 KB and once more at each prompt, never a byte or a line
// at a time; a door or a sysop tool waiting for a key sleeps in the kernel
// instead of polling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "harness/board.h"

#include "harness/user_file.h"

namespace qov::test {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// strace along PATH, or empty.
std::string StracePath() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/strace";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Lines of colour-coded text, 40 to 40 + spread characters long, about
// `bytes` in all.
std::vector<std::string> CodedLines(std::size_t bytes, int spread) {
  std::vector<std::string> lines;
  std::size_t total = 0;
  for (int i = 0; total < bytes; ++i) {
    std::string line = "^X" + std::to_string(i % 10) + "Line " + std::to_string(i) + " ^C0";
    line += std::string(static_cast<std::size_t>(30 + i * 37 % spread), static_cast<char>('a' + i % 26));
    total += line.size() + 2;
    lines.push_back(line);
  }
  return lines;
}

struct Traced {
  RunResult run;
  std::size_t writes = 0;  // write calls on the standard output
};

// Runs a program under strace, counting its writes to descriptor 1.
Traced RunTraced(const Board& board, const std::string& program,
                 const std::vector<std::string>& args, const std::string& input) {
  RunSpec spec;
  spec.program = StracePath();
  spec.args = {"-e", "trace=write", "-o", board.Path("trace.txt"), BinPath(program)};
  spec.args.insert(spec.args.end(), args.begin(), args.end());
  spec.input = input;
  spec.timeoutMs = 60000;
  Traced t;
  t.run = board.Run(spec);
  t.writes = Count(board.Read("trace.txt"), "write(1,");
  return t;
}

// Every page of a 1 MB file is flushed before its More prompt waits, and in
// between the output goes out in pieces of at least 4 KB.
void ExpectFewWrites(const Traced& t, const std::string& label) {
  EXPECT_EQ(t.run.exitCode, 0) << label;
  std::size_t bytes = t.run.out.size();
  std::size_t prompts = Count(t.run.out, "More?");
  ASSERT_GT(bytes, 1000000u) << label;
  ASSERT_GT(prompts, 100u) << label;
  EXPECT_GE(t.writes, prompts) << label << ": a prompt waited unseen";
  EXPECT_LE(t.writes, bytes / 4096 + prompts + 4) << label << ": " << bytes << " bytes";
}

TEST(ConsoleCost, ConverterShowsALongFileInFewWrites) {
  if (StracePath().empty()) GTEST_SKIP() << "strace is not installed";
  Board board;
  // Pages of more than 4 KB: both kinds of write count.
  std::vector<std::string> lines = CodedLines(1 << 20, 460);
  board.WriteText("NEWS.TXT", lines);
  Traced t = RunTraced(board, "qovatyp3", {"NEWS.TXT", board.dir(), "AY"},
                       std::string(lines.size() / 20 + 2, '\r'));
  ExpectFewWrites(t, "qovatyp3");
}

TEST(ConsoleCost, FinderShowsLongResultsInFewWrites) {
  if (StracePath().empty()) GTEST_SKIP() << "strace is not installed";
  Board board;
  board.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + board.dir()});
  board.WriteBytes("USER.HST", UserBytes({.name = "JOHN SMITH", .level = 0}));
  board.WriteText("FILES.HST", {"AREA;0;Everything"});
  std::vector<std::string> lines = CodedLines(1 << 20, 80);
  board.WriteText("AREA/XXXXXXXX.XXX", lines);
  // S for every line, then RETURN at each More prompt; the RETURNs left
  // over are no command and are ignored; Q ends the door.
  Traced t = RunTraced(board, "qovfind3", {"FJOHN", "LSMITH", "HY", "AY"},
                       "S*\r" + std::string(lines.size() / 20 + 10, '\r') + "Q");
  ExpectFewWrites(t, "qovfind3");
}

// CPU time (user and system) used so far by a process, in milliseconds.
long CpuMs(pid_t pid) { return static_cast<long>(CpuTicks(pid) * 1000 / sysconf(_SC_CLK_TCK)); }

// Starts a program on a real terminal, waits for its prompt and measures the
// CPU it uses over three seconds of waiting for a key.
long IdleCpuMs(const Board& board, const std::string& command, const std::string& prompt) {
  TmuxSession tmux("sh -c " + ShellQuote("echo $$ > idle.pid && exec " + command), board.dir());
  if (!tmux.WaitFor(prompt)) {
    ADD_FAILURE() << "no prompt: " << tmux.Capture();
    return -1;
  }
  pid_t pid = std::stoi(board.Read("idle.pid"));
  // Asleep at the prompt: what it used to get there is not counted.
  EXPECT_TRUE(WaitUntil([&] {
    std::optional<ProcStat> stat = ReadProcStat(pid);
    return stat && stat->state == 'S';
  }));
  long before = CpuMs(pid);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  long used = CpuMs(pid) - before;
  EXPECT_TRUE(tmux.Alive()) << tmux.Capture();
  return used;
}

TEST(ConsoleCost, WaitingAtAPromptUsesNoCpu) {
  Board board;
  board.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + board.dir()});
  board.WriteBytes("USER.HST", UserBytes({.name = "JOHN SMITH", .level = 5}));
  board.WriteText("FILES.HST", {"AREA;0;Everything"});
  board.WriteText("QOVUSER3.CNF", {board.dir()});
  // One clock tick of slack: the start of the wait may fall in the window.
  EXPECT_LE(IdleCpuMs(board, ShellQuote(BinPath("qovfind3")) + " FJOHN LSMITH AY", "SEARCH:"), 10)
      << "door";
  EXPECT_LE(IdleCpuMs(board, ShellQuote(BinPath("qovuser3")), "JOHN SMITH"), 10) << "sysop tool";
}

}  // namespace
}  // namespace qov::test
