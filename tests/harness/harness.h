// Running the suite's built programs from tests: arguments, environment,
// working directory and standard-input bytes in; standard-output bytes and
// the exit code out, with a time limit.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qov::test {

// How long a test waits for an event (a prompt, a file, a process gone)
// before it gives up: long enough for a machine under full load, so that
// only a program that really hangs reaches it.
constexpr int kPatienceMs = 30000;

// Asks until the answer is yes; false when the time limit passes first.
bool WaitUntil(const std::function<bool()>& check, int timeoutMs = kPatienceMs,
               int intervalMs = 10);

struct RunSpec {
  std::string program;                 // a name in build/bin, or a path
  std::vector<std::string> args;
  std::string cwd;                     // empty: the test's own directory
  std::string input;                   // bytes on standard input, then its end
  std::vector<std::pair<std::string, std::string>> env;  // set (or replace)
  std::vector<std::string> unsetEnv;
  std::string fakeTime;                // "2026-05-31 12:00:00": run under libfaketime
  int timeoutMs = 30000;                // only a program that hangs comes near it
  bool closeInput = true;              // false: standard input stays open (no end)
  std::string inputAfter;              // feed the input once the output holds this
  std::string killAfter;               // SIGKILL once the output holds this
};

struct RunResult {
  std::string out;
  std::string err;
  int exitCode = -1;                   // 128 + signal when killed
  bool timedOut = false;
  bool killed = false;                 // ended by killAfter
};

// The path of a built program.
std::string BinPath(const std::string& name);

// The environment for a child program: this process's, with the given values
// set (replacing any), the unset names left out, and, when fakeTime is not
// empty, the clock faked from that moment on through libfaketime.
std::vector<std::string> ProgramEnvironment(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& unset, const std::string& fakeTime);
RunResult RunBinary(const RunSpec& spec);

// Text lines joined with CR LF after each.
std::string CrLf(const std::vector<std::string>& lines);

// A terminal program in a detached tmux session of the given size, for the
// few tests that look at what a real terminal shows.
class TmuxSession {
 public:
  TmuxSession(const std::string& command, const std::string& cwd, int width = 80,
              int height = 25, const std::vector<std::pair<std::string, std::string>>& env = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys as tmux send-keys words ("Down", "Enter", "C-c"), or literal text.
  void SendKeys(const std::vector<std::string>& keys);
  void SendText(const std::string& text);
  // The screen as text lines (with escape sequences for colours when escapes).
  std::string Capture(bool escapes = false);
  // Waits until the screen holds the text; false after the time limit.
  bool WaitFor(const std::string& text, int timeoutMs = kPatienceMs);
  // Waits until the screen no longer holds the text.
  bool WaitForGone(const std::string& text, int timeoutMs = kPatienceMs);
  // True while the program still runs.
  bool Alive();
  // Gives the terminal a new size, as a sysop resizing the window does.
  void Resize(int width, int height);
  // Waits until the program has ended.
  bool WaitForExit(int timeoutMs = kPatienceMs);

 private:
  std::string Tmux(const std::string& args);
  std::string socket_;
};

// A small file of /proc read with plain calls: "" when the process has
// ended meanwhile (a stream would throw or give half a line).
std::string ReadProcFile(const std::string& path);

// The fields of /proc/<pid>/stat that tests look at.
struct ProcStat {
  char state = '?';                    // R running, S sleeping, Z zombie, ...
  pid_t ppid = 0, pgrp = 0, session = 0;
  long long cpuTicks = 0;              // user plus system time
};
std::optional<ProcStat> ReadProcStat(pid_t pid);
// The live processes (zombies left out) of a session or process group.
std::vector<pid_t> SessionProcesses(pid_t session);
// User plus system time of a process in clock ticks, or -1.
long long CpuTicks(pid_t pid);
// True when every live process of the session sleeps (waits for input, a
// child or a timer) and there is at least one.
bool SessionAsleep(pid_t session);
// What a process is doing, for a failure message: its state, the kernel
// function it sleeps in, its system call, its signal masks and its CPU time.
std::string DescribeProcess(pid_t pid);

// Forks a child on a new 80 x 25 pseudo-terminal, which becomes its
// controlling terminal and its standard input, output and error. The
// terminal's modes are read into startModes before the child can change
// them. Returns the pid (0 in the child, -1 on failure); master is the
// test's side of the terminal.
pid_t ForkOnTerminal(int& master, termios& startModes);

// Quotes a word for /bin/sh.
std::string ShellQuote(const std::string& word);

}  // namespace qov::test
