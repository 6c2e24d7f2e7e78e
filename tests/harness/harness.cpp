/*
 * Starts programs for tests and watches them, over three pipes with a time limit, on a new
 * pseudo-terminal, or in a tmux server of their own. RunBinary builds the arguments and
 * environment, forks, runs one poll loop until both outputs close or the run is cut short, and
 * then reaps the child. The /proc functions rest on ReadProcFile and ReadProcStat, which give an
 * empty result for a process that has vanished, so scans can pass over it. The tmux methods send
 * shell commands through Tmux and wait by looking at the screen again and again.
 */
#include "harness/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace qov::test {
namespace {

const char* kFaketimeLib = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// Read from the steady clock, so setting the system time can't stretch or cut a time limit. Its
// zero is arbitrary: only the difference between two readings means anything.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Each look at a tmux screen starts a tmux client: look less often.
constexpr int kTmuxIntervalMs = 50;

}  // namespace

// The check comes before the deadline test, so it runs at least once even with a limit of 0, and
// once more after the last sleep. The wait can therefore overrun by one interval plus the time of
// a check.
bool WaitUntil(const std::function<bool()>& check, int timeoutMs, int intervalMs) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    if (check()) return true;
    if (NowMs() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
  }
}

// A slash marks a path to be used as it stands, such as "/bin/date"; a bare name is taken from
// QOV_BIN_DIR. PATH is not searched.
std::string BinPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return std::string(QOV_BIN_DIR) + "/" + name;
}

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::vector<std::string> ProgramEnvironment(
    const std::vector<std::pair<std::string, std::string>>& set,
    const std::vector<std::string>& unset, const std::string& fakeTime) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string item(*e);
    std::string name = item.substr(0, item.find('='));
    bool drop = false;
    for (const auto& u : unset) drop |= u == name;
    // Inherited values that are about to be set are dropped here, or the child would get two
    // entries of one name. As the set values are appended afterwards, a name that is both unset
    // and set ends up set.
    for (const auto& kv : set) drop |= kv.first == name;
    if (!fakeTime.empty()) {
      drop |= name == "LD_PRELOAD" || name == "FAKETIME" || name == "ASAN_OPTIONS";
    }
    if (!drop) env.push_back(item);
  }
  for (const auto& kv : set) env.push_back(kv.first + "=" + kv.second);
  if (!fakeTime.empty()) {
    env.push_back(std::string("LD_PRELOAD=") + kFaketimeLib);
    // The "@" makes the clock start at this moment and run on, rather than stand still. The
    // settings after it leave the monotonic clock and the file times real, and keep the faked
    // clock running on into child processes instead of starting again in each.
    env.push_back("FAKETIME=@" + fakeTime);
    env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    env.push_back("NO_FAKE_STAT=1");
    env.push_back("FAKETIME_DONT_RESET=1");
    // In the sanitizer build the preloaded clock library comes before the
    // sanitizer's runtime, which it would otherwise refuse.
    std::string asan = "verify_asan_link_order=0";
    // The inherited options were left out of the copy above, so they are joined in here. Ours goes
    // last because the later of two equal options wins.
    if (const char* old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;
    env.push_back("ASAN_OPTIONS=" + asan);
  }
  return env;
}

namespace {

// The pipes of one run; whatever is still open is closed on every path.
struct RunPipes {
  // -1 means "not open", which lets Close be called twice on one end and lets the destructor clean
  // up after an Open that failed halfway.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  ~RunPipes() {
    for (int* p : {in, out, err}) {
      for (int i = 0; i < 2; ++i) Close(p[i]);
    }
  }
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  // Close-on-exec, so that no other child started meanwhile holds them.
  bool Open() { return pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0; }
};

}  // namespace

RunResult RunBinary(const RunSpec& spec) {
  RunResult result;
  RunPipes pipes;
  if (!pipes.Open()) {
    result.err = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  std::string program = BinPath(spec.program);
  std::vector<std::string> env = ProgramEnvironment(spec.env, spec.unsetEnv, spec.fakeTime);
  // These arrays only borrow their characters from program, spec and env, which must stay alive
  // and unchanged until execve. They are built before the fork so that the child has nothing to
  // allocate: another thread might have held the heap lock at that moment.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    result.err = std::string("fork: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    // dup2 clears close-on-exec on the three standard descriptors.
    dup2(pipes.in[0], 0);
    dup2(pipes.out[1], 1);
    dup2(pipes.err[1], 2);
    // A bad directory shows up as exit code 126 and a program that can't be started as 127. _exit
    // leaves the copied stdio buffers and exit handlers of the test process alone.
    if (!spec.cwd.empty() && chdir(spec.cwd.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The parent must give up its copies of the child's ends. While it held a write end of an output
  // pipe, that pipe would never report its end and the loop below would run into the time limit.
  RunPipes::Close(pipes.in[0]);
  RunPipes::Close(pipes.out[1]);
  RunPipes::Close(pipes.err[1]);
  // A program may quit before it has read all its input; the write then fails with EPIPE instead
  // of killing the test. The setting holds for the whole test process from here on.
  signal(SIGPIPE, SIG_IGN);

  // Feed the input and read both outputs without blocking on either.
  std::size_t fed = 0;
  int& inFd = pipes.in[1];
  // With nothing to feed, the end of input must be given at once, or a program that reads to the
  // end would hang. inFd refers to the pipe's own slot, so Close also marks it closed for the
  // destructor.
  if (spec.input.empty() && spec.closeInput) RunPipes::Close(inFd);
  const int outFd = pipes.out[0], errFd = pipes.err[0];
  fcntl(outFd, F_SETFL, O_NONBLOCK);
  fcntl(errFd, F_SETFL, O_NONBLOCK);
  if (inFd >= 0) fcntl(inFd, F_SETFL, O_NONBLOCK);
  long long deadline = NowMs() + spec.timeoutMs;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    // Searches all the output gathered so far, so a marker split over two reads is still found.
    if (!spec.killAfter.empty() && result.out.find(spec.killAfter) != std::string::npos) {
      result.killed = true;
      kill(pid, SIGKILL);
      break;
    }
    long long left = deadline - NowMs();
    if (left <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    struct pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {outFd, POLLIN, 0};
    if (errOpen) fds[n++] = {errFd, POLLIN, 0};
    // The input pipe is polled only while there is something to send and the awaited text has
    // appeared. An idle pipe is nearly always writable, and poll would return at once every time.
    bool feeding = inFd >= 0 && fed < spec.input.size() &&
                   (spec.inputAfter.empty() || result.out.find(spec.inputAfter) != std::string::npos);
    if (feeding) fds[n++] = {inFd, POLLOUT, 0};
    int rc = poll(fds, n, static_cast<int>(left));
    if (rc < 0 && errno != EINTR) break;
    for (int i = 0; i < n && rc > 0; ++i) {
      // Any event will do, a hangup included: the read then returns 0 and that output is marked
      // closed.
      if (!fds[i].revents) continue;
      if (feeding && fds[i].fd == inFd) {
        ssize_t w = write(inFd, spec.input.data() + fed, spec.input.size() - fed);
        if (w > 0) fed += static_cast<std::size_t>(w);
        // A full pipe is tried again later. Any other error counts as everything fed, so the loop
        // stops writing but goes on collecting output.
        if (w < 0 && errno != EAGAIN) fed = spec.input.size();
        if (fed == spec.input.size() && spec.closeInput) RunPipes::Close(inFd);
        continue;
      }
      char buf[65536];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (fds[i].fd == outFd ? result.out : result.err).append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EAGAIN) {
        (fds[i].fd == outFd ? outOpen : errOpen) = false;
      }
    }
  }
  int status = 0;
  // The outputs closed; the program may still be ending.
  bool stopped = result.timedOut || result.killed;
  // After a kill the wait may block, since SIGKILL can't be ignored. Otherwise it asks every 2 ms,
  // because a program can close its outputs and still run on; past the deadline it is killed and
  // the next turn blocks.
  while (waitpid(pid, &status, stopped ? 0 : WNOHANG) == 0) {
    if (NowMs() > deadline) {
      result.timedOut = stopped = true;
      kill(pid, SIGKILL);
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // An end by signal is reported as a shell does: SIGKILL, signal 9, gives 137.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  return result;
}

std::string ReadProcFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

std::optional<ProcStat> ReadProcStat(pid_t pid) {
  std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name in brackets may hold blanks and brackets itself.
  std::size_t close = stat.rfind(')');
  // The bracket is followed by a blank, so the state letter stands at close + 2: in "12 (a) b) S
  // 1" the last bracket leads to "S".
  if (close == std::string::npos || close + 2 >= stat.size()) return std::nullopt;
  std::istringstream rest(stat.substr(close + 2));
  // Fields after the name: state is 3, ppid 4, pgrp 5, session 6, utime 14, stime 15.
  ProcStat s;
  std::string field;
  long long utime = -1, stime = -1;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    long long v = std::atoll(field.c_str());
    if (i == 3) s.state = field[0];
    if (i == 4) s.ppid = static_cast<pid_t>(v);
    if (i == 5) s.pgrp = static_cast<pid_t>(v);
    if (i == 6) s.session = static_cast<pid_t>(v);
    if (i == 14) utime = v;
    if (i == 15) stime = v;
  }
  // stime is the last field read, so a value still at -1 means that the line ended early.
  if (stime < 0) return std::nullopt;
  s.cpuTicks = utime + stime;
  return s;
}

std::vector<pid_t> SessionProcesses(pid_t session) {
  std::vector<pid_t> found;
  DIR* d = opendir("/proc");
  if (!d) return found;
  while (dirent* e = readdir(d)) {
    char* end;
    long pid = std::strtol(e->d_name, &end, 10);
    // Skips entries that aren't wholly a number, such as "self" or "meminfo".
    if (*end || pid <= 0) continue;
    std::optional<ProcStat> s = ReadProcStat(static_cast<pid_t>(pid));
    if (!s || s->state == 'Z' || s->state == 'X') continue;
    // Either match is enough: a job that moved to its own process group is still found by its
    // session.
    if (s->session == session || s->pgrp == session) found.push_back(static_cast<pid_t>(pid));
  }
  closedir(d);
  return found;
}

long long CpuTicks(pid_t pid) {
  std::optional<ProcStat> s = ReadProcStat(pid);
  return s ? s->cpuTicks : -1;
}

std::string DescribeProcess(pid_t pid) {
  std::string proc = "/proc/" + std::to_string(pid);
  std::string text = "process " + std::to_string(pid) + ":";
  std::istringstream status(ReadProcFile(proc + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("State:", 0) == 0 || line.rfind("Sig", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
      text += " [" + line + "]";
  }
  text += " wchan " + ReadProcFile(proc + "/wchan");
  std::string call = ReadProcFile(proc + "/syscall");
  if (!call.empty() && call.back() == '\n') call.pop_back();
  text += ", syscall " + call + ", cpu ticks " + std::to_string(CpuTicks(pid));
  return text;
}

bool SessionAsleep(pid_t session) {
  std::vector<pid_t> pids = SessionProcesses(session);
  if (pids.empty()) return false;
  for (pid_t p : pids) {
    std::optional<ProcStat> s = ReadProcStat(p);
    // A process that ended since the scan doesn't count against the session. Any state but S does,
    // uninterruptible sleep (D) included.
    if (s && s->state != 'S') return false;
  }
  return true;
}

pid_t ForkOnTerminal(int& master, termios& startModes) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return -1;
  tcgetattr(slave, &startModes);
  pid_t pid = fork();
  if (pid < 0) {
    close(master);
    close(slave);
    master = -1;
    return -1;
  }
  if (pid == 0) {
    close(master);
    // Starts a new session with the terminal as its controlling one and puts it on descriptors 0
    // to 2.
    if (login_tty(slave) != 0) _exit(126);
    return 0;
  }
  // If the parent kept this end open, the master would not report a hangup when the child is gone.
  close(slave);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  return pid;
}

// Nothing is special to the shell inside single quotes except the quote itself, so each one closes
// the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

TmuxSession::TmuxSession(const std::string& command, const std::string& cwd, int width,
                         int height, const std::vector<std::pair<std::string, std::string>>& env) {
  // The process id and a counter give each session its own socket and so its own server;
  // kill-server in the destructor ends just that one.
  static int counter = 0;
  socket_ = "qovtest-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  std::string envs;
  for (const auto& kv : env) envs += kv.first + "=" + ShellQuote(kv.second) + " ";
  // The directory and the values are quoted, but command is shell text and may carry arguments.
  // exec replaces the shell, so the pane ends when the program does.
  std::string full = "cd " + ShellQuote(cwd) + " && " + envs + "exec " + command;
  Tmux("-f /dev/null new-session -d -x " + std::to_string(width) + " -y " +
       std::to_string(height) + " " + ShellQuote("TERM=xterm-256color " + full));
  // Keeps the pane after the program has ended, so that its last screen can still be captured and
  // pane_dead can be asked for.
  Tmux("set-option -g remain-on-exit on");
}

TmuxSession::~TmuxSession() { Tmux("kill-server"); }

void TmuxSession::Resize(int width, int height) {
  Tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
}

std::string TmuxSession::Tmux(const std::string& args) {
  std::string cmd = "tmux -L " + socket_ + " " + args + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::string words;
  for (const auto& k : keys) words += " " + ShellQuote(k);
  Tmux("send-keys -t 0" + words);
}

void TmuxSession::SendText(const std::string& text) {
  // -l sends the characters as they are: "Enter" is typed as five letters, not pressed as a key.
  Tmux("send-keys -t 0 -l " + ShellQuote(text));
}

std::string TmuxSession::Capture(bool escapes) {
  return Tmux(std::string("capture-pane -p -t 0") + (escapes ? " -e" : ""));
}

bool TmuxSession::WaitFor(const std::string& text, int timeoutMs) {
  return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, timeoutMs,
                   kTmuxIntervalMs);
}

bool TmuxSession::WaitForGone(const std::string& text, int timeoutMs) {
  return WaitUntil([&] { return Capture().find(text) == std::string::npos; }, timeoutMs,
                   kTmuxIntervalMs);
}

// tmux prints 0 for a running pane and 1 for a dead one. When the server doesn't answer the text
// is empty, which also counts as not alive.
bool TmuxSession::Alive() {
  return Tmux("display-message -p -t 0 '#{pane_dead}'").find('0') != std::string::npos;
}

bool TmuxSession::WaitForExit(int timeoutMs) {
  return WaitUntil([&] { return !Alive(); }, timeoutMs, kTmuxIntervalMs);
}

}  // namespace qov::test
