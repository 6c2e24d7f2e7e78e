// Tools of the reliability sweep: a program run on a pseudo-terminal or on
// pipes in a session of its own (so nothing it starts can hide), kills and
// write failures at exact system calls through strace, the CPU time a
// process has used, and snapshots of a board directory.
//
// QOV_SWEEP=full makes every harness run at its full size; the default is
// the small size that make test runs.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness/board.h"
#include "harness/harness.h"

namespace qov::sweep {

bool FullSize();
// The small or the full figure, by QOV_SWEEP.
int Size(int small, int full);

long long NowMs();
void SleepMs(int ms);

// A program started in a session of its own, on a pseudo-terminal or with
// pipes for its standard input and output (standard error goes with the
// output).
class Child {
 public:
  struct Options {
    std::vector<std::string> argv;       // argv[0]: a name in build/bin or a path
    std::string cwd;
    std::vector<std::pair<std::string, std::string>> env;
    std::string fakeTime;                // as RunSpec::fakeTime
    bool pty = false;
    bool socket = false;                 // a stream socket for input and output (as inetd gives)
    long long fileSizeLimit = -1;        // RLIMIT_FSIZE in bytes, SIGXFSZ ignored
  };

  Child() = default;
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Start(const Options& options);
  pid_t pid() const { return pid_; }
  // Input for the program (pipe or terminal).
  void Send(const std::string& bytes);
  // Writes what the input takes at once, without waiting: the count.
  std::size_t Offer(const std::string& bytes);
  // End of input: the pipe is closed, or the terminal's master side.
  void CloseInput();
  // Reads what output is there, waiting at most ms for some.
  void Pump(int ms = 0);
  // Reads the output until its end (every holder of the pipe or terminal
  // gone); false when it has not ended within the time limit.
  bool DrainOutput(int timeoutMs = test::kPatienceMs);
  // Waits until the output holds the text (after position from).
  bool WaitForOutput(const std::string& text, int timeoutMs = test::kPatienceMs,
                     std::size_t from = 0);
  // Waits until every process of the program's session sleeps with no new
  // output: the program waits for a key (or a child).
  bool WaitAsleep(int timeoutMs = test::kPatienceMs);
  const std::string& output() const { return out_; }
  // Our end of the program's line (the socket, the master or the input pipe).
  int lineFd() const { return in_; }
  void Signal(int sig);
  // The exit code (128 + signal when killed), or nothing when the program
  // is still running after timeoutMs.
  std::optional<int> Wait(int timeoutMs = test::kPatienceMs);
  bool running();
  // The terminal's modes as the program has left them (pseudo-terminal only).
  std::optional<termios> TerminalModes() const;
  // The modes the terminal had when the program started.
  const termios& startModes() const { return startModes_; }

 private:
  pid_t pid_ = -1;
  int in_ = -1;      // our end of the program's standard input (or the master)
  int out_fd_ = -1;  // our end of its output (or the master)
  bool pty_ = false;
  bool reaped_ = false;
  bool outputEnded_ = false;
  int status_ = 0;
  std::string out_;
  termios startModes_{};
};

using test::CpuTicks;
using test::SessionProcesses;

// One system call of a traced run: its name, which call of that name it
// was (from 1) and its line in the trace.
struct TracedCall {
  std::string name;
  int number = 0;
  std::string line;
};

// The file-changing system calls the harnesses look at.
extern const char* const kFileCalls;

// Runs the program under strace (only the main process) and gives every
// call of kFileCalls in order. The run is spec, with program and args
// passed on to strace.
std::vector<TracedCall> TraceCalls(const test::RunSpec& spec);
// A run of spec under strace that makes the given call (name, number) do
// what the injection says: "signal=KILL" or "error=ENOSPC".
test::RunResult RunInjected(const test::RunSpec& spec, const std::string& name, int number,
                            const std::string& injection);

// Every regular file below a directory, by path relative to it.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const std::string& dir);
// A name that the crash-safe rewrite gives its temporary files.
bool IsRewriteTemporary(const std::string& relPath);

// A whole directory tree replaced by a snapshot.
void RestoreSnapshot(const std::string& dir, const Snapshot& snapshot);

// A TCP port nobody listens on just now.
int FreePort();
// True when something listens on the loopback port (looked up in /proc, so
// that the look does not take a one-connection listener's call).
bool Listening(int port);
// Processes (other than this test) whose working directory lies in dir.
std::vector<pid_t> RunningIn(const std::string& dir);

}  // namespace qov::sweep
