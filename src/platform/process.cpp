#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <strings.h>

#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/program_exit.h"
#include "platform/signal_wait.h"
#include "platform/system.h"

extern char** environ;

namespace qov::platform {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

bool HasDosProgramExtension(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view ext = name.substr(name.size() - 4);
  return strncasecmp(ext.data(), ".EXE", 4) == 0 || strncasecmp(ext.data(), ".COM", 4) == 0;
}

constexpr int kChildGraceMs = 1000;

// Waits for the child. When the caller hangs up meanwhile (SIGHUP or
// SIGTERM to this program alone, as a host may send it), the child gets the
// SIGHUP too, and SIGKILL if it is still there after the grace time, so that the
// program can end and leave nothing running. The child's end is watched
// through a descriptor, in the same wait as the hang-up. With a pipe to the
// child's input, this program's input is copied into it meanwhile; at its
// end the child reads the end of its own.
void WaitForChild(pid_t pid, int& status, int hangupGraceMs, int toChild = -1) {
  int watch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  std::vector<char> buf(toChild >= 0 ? 1 << 16 : 0);
  std::size_t at = 0, end = 0;  // read from the line, not yet given to the child
  bool told = false;
  long long killAt = 0;
  if (watch < 0 && toChild >= 0) {  // nothing to watch the child's end with: it reads no more
    ::close(toChild);
    toChild = -1;
  }
  while (watch >= 0) {
    int timeout = -1;
    if (HangupPending()) {
      if (!told) {
        ::kill(pid, SIGHUP);
        told = true;
        killAt = SteadyMs() + hangupGraceMs;
      }
      timeout = static_cast<int>(std::max(0LL, killAt - SteadyMs()));
    }
    struct pollfd p[3] = {{toChild >= 0 && at == end ? 0 : -1, POLLIN, 0},
                          {toChild >= 0 && at < end ? toChild : -1, POLLOUT, 0},
                          {watch, POLLIN, 0}};
    WaitResult r = WaitForDescriptors(p, 3, timeout);
    if (r == WaitResult::Failed || (r == WaitResult::Ready && p[2].revents)) break;
    if (r == WaitResult::TimedOut) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (r == WaitResult::Woken) continue;
    if (p[0].revents) {
      ssize_t n = ::read(0, buf.data(), buf.size());
      at = 0;
      end = n > 0 ? static_cast<std::size_t>(n) : 0;
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        ::close(toChild);
        toChild = -1;
      }
    }
    // What is read goes on at once; a wait for room only when the pipe is full.
    if (toChild >= 0 && at < end) {
      ssize_t n = ::write(toChild, buf.data() + at, end - at);
      if (n > 0) at += static_cast<std::size_t>(n);
      if (n < 0 && errno != EINTR && errno != EAGAIN) {  // the child reads no more
        ::close(toChild);
        toChild = -1;
      }
    }
  }
  if (watch >= 0) ::close(watch);
  if (toChild >= 0) ::close(toChild);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Starts argv[0] with the file actions given (none: this program's own
// descriptors); empty when it could not be started.
std::optional<pid_t> Spawn(const std::string& file, const std::vector<std::string>& argv,
                           const posix_spawn_file_actions_t* actions) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child starts with the signals as this program found them: its
  // mask, and the default action for what this program ignores itself
  // (SIGPIPE; an ignored signal stays ignored across exec).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  ChildSignals signals = ChildSignalSettings();
  posix_spawnattr_setsigdefault(&attr, &signals.defaults);
  posix_spawnattr_setsigmask(&attr, &signals.mask);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid;
  int rc = posix_spawn(&pid, file.c_str(), actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return std::nullopt;
  return pid;
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return status;
}

// Starts argv[0] and waits; empty when it could not be started.
std::optional<int> SpawnAndWait(const std::string& file, const std::vector<std::string>& argv,
                                int hangupGraceMs) {
  RunBeforeChild();
  std::optional<pid_t> pid = Spawn(file, argv, nullptr);
  if (!pid) {
    RunAfterChild();
    return std::nullopt;
  }
  int status = 0;
  WaitForChild(*pid, status, hangupGraceMs);
  RunAfterChild();
  return ExitStatus(status);
}

}  // namespace

std::vector<std::string> TailWords(std::string_view tail) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && tail[i] == ' ') ++i;
    std::size_t start = i;
    while (i < tail.size() && tail[i] != ' ') ++i;
    if (i > start) words.emplace_back(tail.substr(start, i - start));
  }
  return words;
}

std::optional<std::string> FindProgram(std::string_view dosProgram) {
  std::optional<std::string> native = ResolvePath(dosProgram);
  if (!native) return std::nullopt;
  // A bare name without a directory runs from the current directory.
  if (native->find('/') == std::string::npos) *native = "./" + *native;
  if (IsExecutableFile(*native)) return native;
  if (HasDosProgramExtension(dosProgram)) {
    std::optional<std::string> bare = ResolvePath(dosProgram.substr(0, dosProgram.size() - 4));
    if (bare) {
      if (bare->find('/') == std::string::npos) *bare = "./" + *bare;
      if (IsExecutableFile(*bare)) return bare;
    }
  }
  return std::nullopt;
}

std::optional<int> RunProgram(std::string_view dosProgram, const std::vector<std::string>& args,
                              int hangupGraceMs) {
  std::optional<std::string> file = FindProgram(dosProgram);
  if (!file) return std::nullopt;
  std::vector<std::string> argv{*file};
  argv.insert(argv.end(), args.begin(), args.end());
  return SpawnAndWait(*file, argv, hangupGraceMs);
}

std::optional<int> RunProgramOnInputPipe(std::string_view dosProgram,
                                         const std::vector<std::string>& args, int hangupGraceMs) {
  std::optional<std::string> file = FindProgram(dosProgram);
  if (!file) return std::nullopt;
  std::vector<std::string> argv{*file};
  argv.insert(argv.end(), args.begin(), args.end());
  int in[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return std::nullopt;
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  // The terminal stays raw meanwhile, for the child's bytes to pass as they
  // are both ways: the child cannot set it up through a pipe.
  bool wasRaw = RawModeActive();
  RunBeforeChild();
  EnterRawMode();
  std::optional<pid_t> pid = Spawn(*file, argv, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  int status = 0;
  if (pid) {
    WaitForChild(*pid, status, hangupGraceMs, in[1]);
  } else {
    ::close(in[1]);
  }
  if (!wasRaw) LeaveRawMode();
  RunAfterChild();
  if (!pid) return std::nullopt;
  return ExitStatus(status);
}

bool ProcessExists(long processId) {
  if (processId <= 0) return false;
  return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

bool OnCallersLine() { return !GetEnv("QOV_NODE").empty(); }

std::string CallersBoardDirectory() {
  std::string board = GetEnv("QOV_BOARD_DIR");
  if (!board.empty()) return board;
  char here[4096];
  return ::getcwd(here, sizeof here) ? std::string(here) : std::string(".");
}

std::string CommandInterpreter() {
  std::string comspec = GetEnv("COMSPEC");
  return comspec.empty() ? "/bin/sh" : comspec;
}

std::optional<int> RunScript(std::string_view dosScript, const std::vector<std::string>& args) {
  // The default interpreter is a native path; a COMSPEC setting is a DOS one.
  std::optional<std::string> interpreter =
      GetEnv("COMSPEC").empty() ? std::optional<std::string>("/bin/sh")
                                : FindProgram(CommandInterpreter());
  std::optional<std::string> script = ResolvePath(dosScript);
  if (!interpreter || !script) return std::nullopt;
  std::vector<std::string> argv{*interpreter, *script};
  argv.insert(argv.end(), args.begin(), args.end());
  return SpawnAndWait(*interpreter, argv, kChildGraceMs);
}

}  // namespace qov::platform
