#include "harness/harness.h"

#include <fcntl.h>
#include <poll.h>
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

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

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
    for (const auto& kv : set) drop |= kv.first == name;
    if (!fakeTime.empty()) {
      drop |= name == "LD_PRELOAD" || name == "FAKETIME" || name == "ASAN_OPTIONS";
    }
    if (!drop) env.push_back(item);
  }
  for (const auto& kv : set) env.push_back(kv.first + "=" + kv.second);
  if (!fakeTime.empty()) {
    env.push_back(std::string("LD_PRELOAD=") + kFaketimeLib);
    env.push_back("FAKETIME=@" + fakeTime);
    env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    env.push_back("NO_FAKE_STAT=1");
    env.push_back("FAKETIME_DONT_RESET=1");
    // In the sanitizer build the preloaded clock library comes before the
    // sanitizer's runtime, which it would otherwise refuse.
    std::string asan = "verify_asan_link_order=0";
    if (const char* old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;
    env.push_back("ASAN_OPTIONS=" + asan);
  }
  return env;
}

RunResult RunBinary(const RunSpec& spec) {
  RunResult result;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
  std::string program = BinPath(spec.program);

  std::vector<std::string> env = ProgramEnvironment(spec.env, spec.unsetEnv, spec.fakeTime);

  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!spec.cwd.empty() && chdir(spec.cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);

  // Feed the input and read both outputs without blocking on either.
  std::size_t fed = 0;
  int inFd = in[1];
  if (spec.input.empty() && spec.closeInput) {
    close(inFd);
    inFd = -1;
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  if (inFd >= 0) fcntl(inFd, F_SETFL, O_NONBLOCK);
  long long deadline = NowMs() + spec.timeoutMs;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    long long left = deadline - NowMs();
    if (left <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    struct pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {out[0], POLLIN, 0};
    if (errOpen) fds[n++] = {err[0], POLLIN, 0};
    bool feeding = inFd >= 0 && fed < spec.input.size();
    if (feeding) fds[n++] = {inFd, POLLOUT, 0};
    int rc = poll(fds, n, static_cast<int>(left));
    if (rc < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, spec.input.data() + fed, spec.input.size() - fed);
        if (w > 0) fed += static_cast<std::size_t>(w);
        if (w < 0 && errno != EAGAIN) fed = spec.input.size();
        if (fed == spec.input.size() && spec.closeInput) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buf[65536];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (fds[i].fd == out[0] ? result.out : result.err).append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EAGAIN) {
        (fds[i].fd == out[0] ? outOpen : errOpen) = false;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  close(out[0]);
  close(err[0]);
  int status = 0;
  // The outputs closed; the program may still be ending.
  while (waitpid(pid, &status, result.timedOut ? 0 : WNOHANG) == 0) {
    if (NowMs() > deadline) {
      result.timedOut = true;
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  return result;
}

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
  static int counter = 0;
  socket_ = "qovtest-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  std::string envs;
  for (const auto& kv : env) envs += kv.first + "=" + ShellQuote(kv.second) + " ";
  std::string full = "cd " + ShellQuote(cwd) + " && " + envs + "exec " + command;
  Tmux("-f /dev/null new-session -d -x " + std::to_string(width) + " -y " +
       std::to_string(height) + " " + ShellQuote("TERM=xterm-256color " + full));
  Tmux("set-option -g remain-on-exit on");
}

TmuxSession::~TmuxSession() { Tmux("kill-server"); }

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
  Tmux("send-keys -t 0 -l " + ShellQuote(text));
}

std::string TmuxSession::Capture(bool escapes) {
  return Tmux(std::string("capture-pane -p -t 0") + (escapes ? " -e" : ""));
}

bool TmuxSession::WaitFor(const std::string& text, int timeoutMs) {
  long long deadline = NowMs() + timeoutMs;
  while (NowMs() < deadline) {
    if (Capture().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxSession::Alive() {
  return Tmux("display-message -p -t 0 '#{pane_dead}'").find('0') != std::string::npos;
}

}  // namespace qov::test
