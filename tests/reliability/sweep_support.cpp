/*
 * Starts programs as children on a terminal, a socket or pipes, and gives tests the means to stop
 * them at a chosen moment and look at what they left. A Child is started once; after that nearly
 * every waiting method goes through Pump, which collects output so that the program does not block
 * on a full pipe. TraceCalls lists a run's file calls by name and number, and RunInjected takes
 * such a pair to make strace interfere at that very call. Snapshots bring a board back to a known
 * state between runs.
 */
#include "reliability/sweep_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <cstdio>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace qov::sweep {
namespace {

namespace fs = std::filesystem;

const char* kStrace = "/usr/bin/strace";

// The environment of a child: ours, with the options' values set and the
// clock faked when asked, as the program tests' runner does it.
std::vector<std::string> ChildEnvironment(const Child::Options& o) {
  return test::ProgramEnvironment(o.env, {}, o.fakeTime);
}

// Runs in the forked child and never returns, so the code after it in Start belongs to the parent.
// It leaves by _exit, which does not flush output buffers or run exit handlers copied from the
// test. 126 means the directory could not be entered, 127 that the program could not be started.
[[noreturn]] void ExecChild(const Child::Options& o, const std::vector<std::string>& env) {
  if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(126);
  if (o.fileSizeLimit >= 0) {
    // A write beyond the size limit raises SIGXFSZ, which ends a process by default. An ignored
    // signal stays ignored across execve, so the program gets a failed write (EFBIG) instead, much
    // as on a full disk. A limit of 0 is a real limit; only a negative value means none.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(o.fileSizeLimit), static_cast<rlim_t>(o.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Signals the test runner ignores must not stay ignored in the program;
  // one sent meanwhile waited, blocked, and now takes its default action.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  // This has to come after the two resets above: a SIGHUP that is let through while still ignored
  // would be thrown away.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  std::string program = test::BinPath(o.argv.at(0));
  // The array holds pointers into program and args, so neither may change from here until execve.
  // args is filled completely before the first pointer is taken.
  std::vector<char*> argv{program.data()};
  std::vector<std::string> args(o.argv.begin() + 1, o.argv.end());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  std::vector<char*> envp;
  for (auto& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

// Every signal blocked from before the fork until the parent goes on: a
// test may signal the program at once, and a signal that reached the child
// while it still had the runner's dispositions (a runner started under
// nohup ignores SIGHUP) would be lost, leaving a program that never heard
// its hang-up.
class SignalsHeldForFork {
 public:
  // The child inherits this mask and never reaches the destructor, which is why ExecChild clears
  // the mask itself. The parent gets back the mask it had before, not an empty one.
  SignalsHeldForFork() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsHeldForFork() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeldForFork(const SignalsHeldForFork&) = delete;
  SignalsHeldForFork& operator=(const SignalsHeldForFork&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace

bool FullSize() {
  const char* v = std::getenv("QOV_SWEEP");
  return v && std::string(v) == "full";
}

int Size(int small, int full) { return FullSize() ? full : small; }

// The steady clock does not jump when the system time is set, so deadlines built on it hold.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Child::~Child() {
  if (pid_ > 0 && !reaped_) {
    // Processes that moved to a group of their own are not reached by the kill of the group, so
    // the session is gone through first. Nothing is sent once the child has been reaped, since its
    // number may then belong to another process.
    for (pid_t p : SessionProcesses(pid_)) kill(p, SIGKILL);
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (in_ >= 0) close(in_);
  // A terminal or socket uses one descriptor for both directions. Closing it twice could hit a
  // descriptor opened in the meantime.
  if (out_fd_ >= 0 && out_fd_ != in_) close(out_fd_);
}

bool Child::Start(const Options& o) {
  std::vector<std::string> env = ChildEnvironment(o);
  // Holds for the whole test process from here on: writing to a child that has ended then fails
  // with EPIPE, which ends the loop in Send, and does not kill the test.
  signal(SIGPIPE, SIG_IGN);
  SignalsHeldForFork held;
  pty_ = o.pty;
  if (o.pty) {
    int master = -1;
    pid_ = test::ForkOnTerminal(master, startModes_);
    if (pid_ < 0) return false;
    if (pid_ == 0) ExecChild(o, env);
    in_ = out_fd_ = master;
  } else if (o.socket) {
    int sv[2] = {-1, -1};
    // fork is only reached when the socket pair exists. On failure pid_ goes back to -1, so that
    // the destructor signals nobody, and the initial -1 values keep descriptors that were never
    // opened from being closed.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0 || (pid_ = fork()) < 0) {
      for (int fd : sv) {
        if (fd >= 0) close(fd);
      }
      pid_ = -1;
      return false;
    }
    if (pid_ == 0) {
      setsid();
      dup2(sv[1], 0);
      dup2(sv[1], 1);
      dup2(sv[1], 2);
      ExecChild(o, env);
    }
    close(sv[1]);
    in_ = out_fd_ = sv[0];
  } else {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || (pid_ = fork()) < 0) {
      for (int fd : {in[0], in[1], out[0], out[1]}) {
        if (fd >= 0) close(fd);
      }
      pid_ = -1;
      return false;
    }
    if (pid_ == 0) {
      setsid();
      // dup2 clears close-on-exec on the standard descriptors.
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      ExecChild(o, env);
    }
    close(in[0]);
    // While the parent held this end open, reading the output would never report its end, even
    // after the child had gone.
    close(out[1]);
    in_ = in[1];
    out_fd_ = out[0];
  }
  // Pump counts on reads that do not wait. On a terminal or socket this also covers in_, which is
  // the same descriptor; the input end of a pipe stays blocking, so Offer switches it for the
  // length of its own call.
  fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  return true;
}

void Child::Send(const std::string& bytes) {
  std::size_t done = 0;
  long long deadline = NowMs() + 5000;
  while (in_ >= 0 && done < bytes.size() && NowMs() < deadline) {
    ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    } else {
      // The child may itself be stuck writing output nobody has read. Taking that output lets it
      // go back to reading its input.
      Pump(5);
    }
  }
}

// Writes only what fits at once, without reading output, and returns how much that was. If an
// empty pipe has room for 65536 bytes and the child reads nothing, 100000 offered bytes give
// 65536.
std::size_t Child::Offer(const std::string& bytes) {
  std::size_t done = 0;
  int flags = in_ >= 0 ? fcntl(in_, F_GETFL) : -1;
  if (flags >= 0) fcntl(in_, F_SETFL, flags | O_NONBLOCK);
  while (in_ >= 0 && done < bytes.size()) {
    ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (flags >= 0) fcntl(in_, F_SETFL, flags);
  return done;
}

void Child::CloseInput() {
  if (in_ < 0) return;
  // On a terminal or socket the close below also ends reading, so output that is already there is
  // fetched first. With pipes, output can still be collected afterwards.
  Pump(0);
  close(in_);
  if (out_fd_ == in_) out_fd_ = -1;
  in_ = -1;
}

void Child::Pump(int ms) {
  if (out_fd_ < 0 || outputEnded_) return;
  pollfd p{out_fd_, POLLIN, 0};
  // Only this first poll waits; the one at the end of the loop asks with no delay, so everything
  // that is ready is taken and the call then returns.
  int rc = poll(&p, 1, ms);
  while (rc > 0) {
    char buf[65536];
    ssize_t n = read(out_fd_, buf, sizeof buf);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    if (n <= 0) {
      // The end of a pipe, or EIO once no process holds the terminal.
      outputEnded_ = true;
      break;
    }
    out_.append(buf, static_cast<std::size_t>(n));
    rc = poll(&p, 1, 0);
  }
}

bool Child::DrainOutput(int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  while (out_fd_ >= 0 && !outputEnded_) {
    long long left = deadline - NowMs();
    if (left <= 0) return false;
    Pump(static_cast<int>(std::min<long long>(left, 20)));
  }
  return true;
}

bool Child::WaitAsleep(int timeoutMs) {
  // Asleep twice in a row with no output in between: not a process that
  // was only between two writes.
  std::size_t seen = static_cast<std::size_t>(-1);
  // The value -1 stands for "not asleep last time" and equals no real size. With 500 bytes of
  // output the first look that finds the program asleep only notes 500; the next one succeeds if
  // it still sleeps and the size is still 500.
  return test::WaitUntil(
      [&] {
        Pump(0);
        // Keys still in the pipe: the program has more to do.
        int unread = 0;
        if (!pty_ && in_ >= 0 && ioctl(in_, FIONREAD, &unread) == 0 && unread > 0) {
          seen = static_cast<std::size_t>(-1);
          return false;
        }
        bool asleep = test::SessionAsleep(pid_);
        bool quiet = out_.size() == seen;
        seen = asleep ? out_.size() : static_cast<std::size_t>(-1);
        return asleep && quiet;
      },
      timeoutMs, 20);
}

bool Child::WaitForOutput(const std::string& text, int timeoutMs, std::size_t from) {
  long long deadline = NowMs() + timeoutMs;
  for (;;) {
    // The whole collected output is searched again each time, so a text split over two reads is
    // found. The search comes before the deadline test, so even a timeout of 0 finds what has
    // already arrived.
    if (out_.find(text, from) != std::string::npos) return true;
    long long left = deadline - NowMs();
    if (left <= 0) return false;
    Pump(static_cast<int>(std::min<long long>(left, 20)));
  }
}

void Child::Signal(int sig) {
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

bool Child::running() {
  if (reaped_ || pid_ <= 0) return false;
  // waitpid hands over an exit status only once, so it is kept in status_ and reaped_ stops
  // further calls.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

std::optional<int> Child::Wait(int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  while (running()) {
    if (NowMs() >= deadline) return std::nullopt;
    Pump(2);
  }
  // Fetches what the program wrote between the last look and its end. A death by signal is then
  // reported as a shell does it: SIGKILL, number 9, gives 137. After a timeout the child is left
  // running.
  Pump(0);
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return -1;
}

std::optional<termios> Child::TerminalModes() const {
  if (!pty_ || in_ < 0) return std::nullopt;
  termios t{};
  if (tcgetattr(in_, &t) != 0) return std::nullopt;
  return t;
}

const char* const kFileCalls =
    "openat,open,creat,write,writev,pwrite64,copy_file_range,fsync,fdatasync,close,rename,renameat,renameat2,"
    "unlink,unlinkat,ftruncate,truncate,mkdir,mkdirat,rmdir,fchmod";

namespace {

test::RunSpec UnderStrace(const test::RunSpec& spec, std::vector<std::string> straceArgs) {
  test::RunSpec s = spec;
  s.program = kStrace;
  // strace takes the first word that is not an option as the program to run, so its own options
  // must come before the path and the program's arguments after it.
  straceArgs.push_back(test::BinPath(spec.program));
  straceArgs.insert(straceArgs.end(), spec.args.begin(), spec.args.end());
  s.args = std::move(straceArgs);
  return s;
}

}  // namespace

std::vector<TracedCall> TraceCalls(const test::RunSpec& spec) {
  char logName[] = "/tmp/qov-sweep-trace-XXXXXX";
  int fd = mkstemp(logName);
  if (fd >= 0) close(fd);
  test::RunSpec s = UnderStrace(
      spec, {"-qq", "-y", "-s", "0", "-o", logName, "-e", std::string("trace=") + kFileCalls});
  s.timeoutMs = std::max(spec.timeoutMs, 60000);
  test::RunBinary(s);
  std::vector<TracedCall> calls;
  std::map<std::string, int> counts;
  std::ifstream log(logName);
  std::string line;
  while (std::getline(log, line)) {
    std::size_t paren = line.find('(');
    // Besides calls, strace logs signals in lines starting with "---" and the end of a process
    // with "+++". These must not be counted, or the numbers would no longer fit those RunInjected
    // passes on.
    if (paren == std::string::npos || line.compare(0, 3, "---") == 0 ||
        line.compare(0, 3, "+++") == 0)
      continue;
    std::string name = line.substr(0, paren);
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
      continue;
    // Numbers count from 1 for each name separately: openat, write, openat gives openat 1, write
    // 1, openat 2.
    calls.push_back({name, ++counts[name], line});
  }
  std::remove(logName);
  return calls;
}

test::RunResult RunInjected(const test::RunSpec& spec, const std::string& name, int number,
                            const std::string& injection) {
  // QOV_SWEEP_DEBUG=/tmp/x keeps a trace of each injected run.
  const char* debug = std::getenv("QOV_SWEEP_DEBUG");
  std::string log = debug ? std::string(debug) + "." + std::to_string(getpid()) + "." + name +
                                std::to_string(number)
                          : "/dev/null";
  // For write, 3 and "signal=KILL" the option reads "inject=write:signal=KILL:when=3" and strikes
  // at the third write. The trace list is the one TraceCalls uses, so names found there can be
  // used here.
  test::RunSpec s = UnderStrace(spec, {"-qq", "-y", "-o", log, "-e", std::string("trace=") + kFileCalls, "-e",
                                       "inject=" + name + ":" + injection + ":when=" +
                                           std::to_string(number)});
  s.timeoutMs = std::max(spec.timeoutMs, 60000);
  return test::RunBinary(s);
}

Snapshot TakeSnapshot(const std::string& dir) {
  Snapshot snap;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    std::string rel = fs::relative(it->path(), dir).string();
    if (it->is_directory()) {
      // Directories are kept under a name with a closing slash and no content. RestoreSnapshot
      // tells them from empty files by that slash.
      snap[rel + "/"] = "";
    } else if (it->is_regular_file()) {
      std::ifstream f(it->path(), std::ios::binary);
      snap[rel] = std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
  }
  return snap;
}

bool IsRewriteTemporary(const std::string& relPath) {
  std::string name = fs::path(relPath).filename().string();
  if (name.size() < 6 || name[0] != '.' || !name.ends_with(".tmp")) return false;
  // ".NAME.<pid>-<n>.tmp"
  std::size_t dot = name.rfind('.', name.size() - 5);
  if (dot == std::string::npos) return false;
  std::string id = name.substr(dot + 1, name.size() - 5 - dot);
  return !id.empty() && id.find_first_not_of("0123456789-") == std::string::npos;
}

void RestoreSnapshot(const std::string& dir, const Snapshot& snapshot) {
  // Only what differs is written again, so unchanged files keep their
  // stamps and modes.
  Snapshot now = TakeSnapshot(dir);
  std::error_code ec;
  for (const auto& [rel, bytes] : now) {
    // Additions go first. Removing a directory takes its contents along, so entries below it may
    // already be gone when their turn comes; ec keeps that from throwing.
    if (!snapshot.count(rel)) fs::remove_all(fs::path(dir) / rel, ec);
  }
  for (const auto& [rel, bytes] : snapshot) {
    fs::path p = fs::path(dir) / rel;
    if (rel.ends_with("/")) {
      fs::create_directories(p, ec);
      continue;
    }
    auto it = now.find(rel);
    if (it != now.end() && it->second == bytes) continue;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// A TCP port nobody listens on just now.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free one, and getsockname tells which. The port is released
  // again on close, so the caller should take it soon.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

// True when something listens on the port (looked up in /proc, so that the
// look does not take socat's one connection).
bool Listening(int port) {
  std::istringstream tcp(test::ReadProcFile("/proc/net/tcp"));
  std::string line;
  char want[16];
  // The table gives ports as four hex digits, so 8080 is looked for as ":1F90 ". The space on both
  // sides of the comparison ties the match to the end of the address, and state 0A is a listening
  // socket.
  std::snprintf(want, sizeof want, ":%04X ", port);
  while (std::getline(tcp, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if ((local + " ").find(want) != std::string::npos && state == "0A") return true;
  }
  return false;
}

// Processes (other than this test) whose working directory lies in dir.
std::vector<pid_t> RunningIn(const std::string& dir) {
  std::vector<pid_t> found;
  std::error_code ec;
  std::string real = fs::canonical(dir, ec).string();
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    std::string name = e.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec2;
    std::string cwd = fs::read_symlink(e.path() / "cwd", ec2).string();
    // Links that cannot be read, such as those of a process that has just ended, are passed over.
    // The added slash keeps a neighbour out: /tmp/ab does not lie in /tmp/a.
    if (ec2 || (cwd != real && cwd.rfind(real + "/", 0) != 0)) continue;
    pid_t pid = static_cast<pid_t>(std::stol(name));
    if (pid != getpid()) found.push_back(pid);
  }
  return found;
}

}  // namespace qov::sweep
