// Running the suite's built programs from tests: arguments, environment,
// working directory and standard-input bytes in; standard-output bytes and
// the exit code out, with a time limit.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qov::test {

struct RunSpec {
  std::string program;                 // a name in build/bin, or a path
  std::vector<std::string> args;
  std::string cwd;                     // empty: the test's own directory
  std::string input;                   // bytes on standard input, then its end
  std::vector<std::pair<std::string, std::string>> env;  // set (or replace)
  std::vector<std::string> unsetEnv;
  std::string fakeTime;                // "2026-05-31 12:00:00": run under libfaketime
  int timeoutMs = 10000;
  bool closeInput = true;              // false: standard input stays open (no end)
};

struct RunResult {
  std::string out;
  std::string err;
  int exitCode = -1;                   // 128 + signal when killed
  bool timedOut = false;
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
  bool WaitFor(const std::string& text, int timeoutMs = 5000);
  // True while the program still runs.
  bool Alive();

 private:
  std::string Tmux(const std::string& args);
  std::string socket_;
};

// Quotes a word for /bin/sh.
std::string ShellQuote(const std::string& word);

}  // namespace qov::test
