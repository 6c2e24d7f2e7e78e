// The node is the call's child subreaper: whatever a door leaves behind when
// its parent ends comes to the node, which ends it with the call. Should the
// node itself be killed, the logon and shell side is hung up by the kernel,
// and the next call of the node clears the rest.
#include "node/session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/decimal.h"
#include "platform/files.h"

namespace qov::node {
namespace {

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The child's signals as a new program expects them.
void ResetSignals() {
  for (int sig : {SIGHUP, SIGTERM, SIGCHLD, SIGWINCH, SIGPIPE, SIGINT}) signal(sig, SIG_DFL);
}

void SizeTerminal(int fd, int width, int height) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(width);
  ws.ws_row = static_cast<unsigned short>(height);
  ioctl(fd, TIOCSWINSZ, &ws);
}

template <typename Each>
void ForEachProcess(Each each) {
  DIR* d = opendir("/proc");
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::optional<std::uint64_t> pid = platform::ParseDecimal(e->d_name, 4'194'304);
    if (pid && *pid > 0) each(static_cast<pid_t>(*pid));
  }
  closedir(d);
}

// The parent in /proc/<pid>/stat: the fourth field, after the name in
// brackets (which may hold blanks and brackets itself).
// A process that ends while its file is read makes the read fail (ESRCH):
// it is no parent of anything then.
pid_t ParentOf(pid_t pid) {
  std::string text = platform::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
  std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 1));
  std::string state;
  long ppid = -1;
  rest >> state >> ppid;
  return static_cast<pid_t>(ppid);
}

// Signals the session's group and every child the node has: what left the
// group is either a child already or becomes one when its parent ends.
void SignalAll(pid_t group, int sig) {
  if (group > 0) kill(-group, sig);
  for (pid_t p : ChildrenOf(getpid())) kill(p, sig);
}

// Nothing of the call is left when the node has no child at all: every
// process the call started is one, or has a parent that is.
bool NothingLeft() { return waitpid(-1, nullptr, WNOHANG | __WALL) < 0 && errno == ECHILD; }

}  // namespace

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> out;
  ForEachProcess([&](pid_t p) {
    if (ParentOf(p) == pid) out.push_back(p);
  });
  return out;
}

void KillLeftOvers(const std::string& nodeDir) {
  const std::string wanted = std::string("QOV_NODE_DIR=") + nodeDir;
  uid_t me = getuid();
  pid_t self = getpid();
  ForEachProcess([&](pid_t p) {
    if (p == self) return;
    std::string base = "/proc/" + std::to_string(p);
    struct stat st;
    if (stat(base.c_str(), &st) != 0 || st.st_uid != me) return;
    std::string environ = platform::ReadWholeFile(base + "/environ").value_or("");
    for (std::size_t at = 0; at < environ.size();) {
      std::size_t end = environ.find('\0', at);
      if (end == std::string::npos) end = environ.size();
      if (std::string_view(environ).substr(at, end - at) == wanted) {
        kill(p, SIGKILL);
        return;
      }
      at = end + 1;
    }
  });
}

Session::~Session() {
  for (int fd : {master_, slaveHold_, report_, reportOut_}) {
    if (fd >= 0) close(fd);
  }
}

bool Session::Open(int width, int height, std::string* error) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return *error = Failed("cannot open a pseudo-terminal"), false;
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    return *error = Failed("cannot unlock the pseudo-terminal"), false;
  }
  const char* name = ptsname(master_);
  if (!name) return *error = Failed("cannot name the pseudo-terminal"), false;
  slaveName_ = name;
  // The node keeps the terminal open itself, so it stays whole until the
  // node ends it.
  slaveHold_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveHold_ < 0) return *error = Failed(("cannot open " + slaveName_).c_str()), false;
  termios t;
  if (tcgetattr(slaveHold_, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(slaveHold_, TCSANOW, &t);
  }
  SizeTerminal(slaveHold_, width, height);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return *error = Failed("cannot make the report pipe"), false;
  report_ = pipeFds[0];
  reportOut_ = pipeFds[1];
  return true;
}

bool Session::Start(const std::function<void(int reportFd)>& body, std::initializer_list<int> closeInChild,
                    std::string* error) {
  pid_t parent = getpid();
  child_ = fork();
  if (child_ < 0) return *error = Failed("cannot start the call's process"), false;
  if (child_ == 0) {
    ResetSignals();
    // Should the node be killed, the call goes with it.
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() != parent) _exit(1);
    close(master_);
    close(report_);
    for (int fd : closeInChild) close(fd);
    setsid();
    int slave = ::open(slaveName_.c_str(), O_RDWR);
    if (slave < 0) _exit(1);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    close(slaveHold_);
    body(reportOut_);
    _exit(1);
  }
  close(reportOut_);
  reportOut_ = -1;
  return true;
}

void Session::SetWindow(int width, int height) { SizeTerminal(master_, width, height); }

void Session::CloseReport() {
  if (report_ >= 0) close(report_);
  report_ = -1;
}

void Session::Reap() {
  for (;;) {
    int status;
    pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    if (pid == child_) childGone_ = true;
  }
}

void Session::EndAll(int graceMs, int wakeFd) {
  if (child_ <= 0) return;
  // A caller who logged off leaves nothing running: then there is no one to
  // hang up, and no need to look through every process for the node's.
  Reap();
  if (NothingLeft()) return;
  // The session's group first: that is all a call has, as a rule. Every
  // process is looked for only when something outlives the session's first
  // process, since reading all of them costs much with many calls on the
  // machine, and most when many hang up at once.
  for (int sig : {SIGHUP, SIGCONT}) kill(-child_, sig);
  bool searched = false;
  long long deadline = NowMs() + graceMs;
  bool killing = false;
  for (;;) {
    Reap();
    if (NothingLeft()) return;
    if (childGone_ && !searched) {
      searched = true;
      SignalAll(child_, SIGHUP);
      SignalAll(child_, SIGCONT);
    }
    long long now = NowMs();
    if (killing || now >= deadline) {
      // Killed ones are reaped as they end; one whose parent is killed comes
      // to the node and is killed in its turn.
      killing = true;
      SignalAll(child_, SIGKILL);
      deadline = now + 50;
    }
    pollfd p{wakeFd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::max(1LL, deadline - now)));
    char buf[64];
    while (::read(wakeFd, buf, sizeof buf) > 0) {
    }
  }
}

}  // namespace qov::node
