// The node's relay. Bytes flow both ways through bounded buffers: the side
// that cannot take more is simply not read from, so a flood from the caller
// stops at the caller's own socket and memory stays fixed. Negotiation
// answers are dropped rather than queued without end. Timers (idle, call
// time) and signals (hang-up, a child's end, a window change) all wake the
// one poll; nothing spins.
#include "node/call.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "node/logon.h"
#include "node/logon_report.h"
#include "node/logon_rules.h"
#include "node/telnet.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/system.h"
#include "users/user_file_writes.h"
#include "users/user_record.h"

namespace qov::node {
namespace {

constexpr std::size_t kToTerminalRoom = 4096;
constexpr std::size_t kToLineRoom = 65536;
constexpr int kGroupEndMs = 600;     // from SIGHUP to SIGKILL of what is left
constexpr int kDrainMs = 2000;       // for the last output after the shell ended

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t hangupSignal = 0;

void OnSignal(int sig) {
  if (sig == SIGHUP || sig == SIGTERM) hangupSignal = 1;
  int saved = errno;
  char c = static_cast<char>(sig);
  (void)!::write(signalPipe[1], &c, 1);
  errno = saved;
}

void InstallSignals() {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) std::abort();
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnSignal;
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGHUP, SIGTERM, SIGCHLD, SIGWINCH}) sigaction(sig, &sa, nullptr);
  sa.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

// The child's signals as a new program expects them.
void ResetSignals() {
  for (int sig : {SIGHUP, SIGTERM, SIGCHLD, SIGWINCH, SIGPIPE, SIGINT}) signal(sig, SIG_DFL);
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Writes what the descriptor takes now; false when it is gone.
bool WriteSome(int fd, std::string& buf) {
  while (!buf.empty()) {
    ssize_t n = ::write(fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN;
    }
    buf.erase(0, static_cast<std::size_t>(n));
  }
  return true;
}

void SetWindow(int master, int width, int height) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(width);
  ws.ws_row = static_cast<unsigned short>(height);
  ioctl(master, TIOCSWINSZ, &ws);
}

struct Pty {
  int master = -1;
  std::string slaveName;
};

bool OpenPty(Pty& pty) {
  pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) return false;
  char* name = ptsname(pty.master);
  if (!name) return false;
  pty.slaveName = name;
  return true;
}

// The child: a session of its own on the call's terminal, then the logon.
[[noreturn]] void StartChild(const CallSetup& setup, const NodeSlot& slot, const Pty& pty,
                             int reportFd) {
  ResetSignals();
  close(pty.master);
  close(signalPipe[0]);
  close(signalPipe[1]);
  setsid();
  int slave = ::open(pty.slaveName.c_str(), O_RDWR);
  if (slave < 0) _exit(1);
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (slave > 2) close(slave);
  setenv("QOV_NODE", std::to_string(slot.number()).c_str(), 1);
  std::optional<std::string> work = platform::ResolvePath(slot.workDir());
  if (work) setenv("QOV_NODE_DIR", work->c_str(), 1);
  // The board is all a caller's line may write in.
  char here[PATH_MAX];
  std::string board = !setup.boardDir.empty() ? setup.boardDir : getcwd(here, sizeof here) ? here : "";
  if (!board.empty()) setenv("QOV_BOARD_DIR", board.c_str(), 1);
  LogonPlace place;
  place.node = slot.number();
  place.lineKind = LineKindName(setup.kind);
  place.reportFd = reportFd;
  place.workDir = slot.workDir();
  place.shellProgram = setup.shellProgram;
  place.boardDir = setup.boardDir;
  RunLogon(setup.config, place);
}

// The call's terminal starts raw, so nothing the caller sends before the
// logon takes it over is echoed or acted on by the line discipline. The node
// keeps it open itself, so the terminal stays whole until the node ends it.
int OpenSlaveRaw(const std::string& slaveName, int width, int height) {
  int fd = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  termios t;
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
  }
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(width);
  ws.ws_row = static_cast<unsigned short>(height);
  ioctl(fd, TIOCSWINSZ, &ws);
  return fd;
}

void AppendLine(const std::string& path, const std::string& line) {
  platform::File f = platform::OpenFile(path, platform::OpenMode::Append);
  if (f) (void)f.Write(line + "\r\n");  // a log that cannot be written loses the line only
}

// Today's date into the caller's record, found again by his name under the
// user file's lock: a purge may have moved it since the logon.
void WriteLastCall(const NodeConfig& config, const std::string& name) {
  platform::Date d = platform::Today();
  // A failure loses the date only; the record stays whole.
  (void)users::UpdateCaller(users::UserFilePath(config.hostMainDir), name, [&](users::UserRecord& r) {
    r.lastCallDate = platform::PackedDate::FromYmd(d.year, d.month, d.day);
  });
}

class Relay {
 public:
  Relay(const CallSetup& setup, NodeSlot& slot) : setup_(setup), slot_(slot) {}
  int Run();

 private:
  void ReadLine();
  void ReadTerminal();
  void ReadReport();
  void TakeSignals();
  void Reap();
  void CheckTimers();
  void ToLine(std::string_view bytes);
  void SayToLine(std::string_view text);
  void EndGroup();
  void FlushLine(int ms);

  const CallSetup& setup_;
  NodeSlot& slot_;
  bool telnet_ = false;
  TelnetProtocol protocol_;
  int master_ = -1;
  int report_ = -1;
  pid_t child_ = -1;
  bool childGone_ = false;
  bool lineGone_ = false;
  bool terminalGone_ = false;
  bool dropped_ = false;   // idle or out of time
  std::string toTerminal_, toLine_;
  LogonReportReader reportReader_;
  std::string caller_;
  long long start_ = 0, lastKey_ = 0, logonAt_ = 0;
  bool idleWarned_ = false, timeWarned_ = false;
};

void Relay::ToLine(std::string_view bytes) {
  if (telnet_) {
    toLine_ += protocol_.Encode(bytes);
  } else {
    toLine_.append(bytes);
  }
}

void Relay::SayToLine(std::string_view text) { ToLine(std::string("\r\n\a") + std::string(text) + "\r\n"); }

void Relay::ReadLine() {
  char buf[2048];
  std::size_t room = kToTerminalRoom - toTerminal_.size();
  ssize_t n = ::read(0, buf, std::min(room, sizeof buf));
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    lineGone_ = true;
    return;
  }
  std::string_view got(buf, static_cast<std::size_t>(n));
  if (!telnet_) {
    toTerminal_.append(got);
    lastKey_ = NowMs();
    return;
  }
  TelnetInput in;
  protocol_.Feed(got, in);
  if (!in.data.empty()) {
    toTerminal_ += in.data;
    lastKey_ = NowMs();
  }
  if (toLine_.size() < kToLineRoom) toLine_ += in.reply;
  if (in.windowChanged) SetWindow(master_, in.window.width, in.window.height);
}

void Relay::ReadTerminal() {
  char buf[8192];
  std::size_t room = kToLineRoom - std::min(kToLineRoom, toLine_.size());
  ssize_t n = ::read(master_, buf, std::min(room, sizeof buf));
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    terminalGone_ = true;  // every holder of the terminal has closed it
    return;
  }
  ToLine(std::string_view(buf, static_cast<std::size_t>(n)));
}

void Relay::ReadReport() {
  char buf[256];
  ssize_t n = ::read(report_, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    close(report_);
    report_ = -1;
    return;
  }
  std::optional<std::string> name = reportReader_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
  if (!name) return;
  caller_ = *name;
  logonAt_ = NowMs();
  slot_.SetCaller(caller_);
  AppendLine(setup_.config.logDir + "HOST.LOG",
             LogonLine(platform::Now(), platform::Today(), caller_, slot_.number(),
                       LineKindName(setup_.kind)));
}

void Relay::Reap() {
  for (;;) {
    int status;
    pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    if (pid == child_) childGone_ = true;
  }
}

void Relay::TakeSignals() {
  char buf[64];
  bool winch = false;
  ssize_t n;
  while ((n = ::read(signalPipe[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) winch |= buf[i] == SIGWINCH;
  }
  Reap();
  if (winch && setup_.kind == LineKind::Terminal) {
    winsize ws{};
    if (ioctl(0, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) SetWindow(master_, ws.ws_col, ws.ws_row);
  }
}

std::string Seconds(long long n) { return std::to_string(n) + (n == 1 ? " second" : " seconds"); }

void Relay::CheckTimers() {
  long long now = NowMs();
  const NodeConfig& c = setup_.config;
  if (c.idleSeconds > 0) {
    long long idle = now - lastKey_;
    long long limit = c.idleSeconds * 1000LL;
    long long warnAt = limit - std::min(60000LL, limit / 2);
    if (idle < warnAt) idleWarned_ = false;
    if (idle >= limit) {
      SayToLine("No key for too long: the line is dropped. Good-bye.");
      dropped_ = true;
    } else if (idle >= warnAt && !idleWarned_) {
      idleWarned_ = true;
      SayToLine("Are you still there? Without a key the line drops in " +
                Seconds((limit - idle + 999) / 1000) + ".");
    }
  }
  if (c.timeLimitSeconds > 0) {
    long long used = now - start_;
    long long limit = c.timeLimitSeconds * 1000LL;
    long long warnAt = limit - std::min(60000LL, limit / 2);
    if (used >= limit) {
      SayToLine("The time for this call is up. Good-bye.");
      dropped_ = true;
    } else if (used >= warnAt && !timeWarned_) {
      timeWarned_ = true;
      SayToLine("This call ends in " + Seconds((limit - used + 999) / 1000) + ".");
    }
  }
}

// The next moment a timer may fire, as a poll timeout.
int TimerWait(const NodeConfig& c, long long start, long long lastKey, bool idleWarned, bool timeWarned) {
  long long now = NowMs();
  long long next = -1;
  auto consider = [&](long long at) {
    if (at < now) at = now;
    if (next < 0 || at < next) next = at;
  };
  if (c.idleSeconds > 0) {
    long long limit = c.idleSeconds * 1000LL;
    long long warnAt = limit - std::min(60000LL, limit / 2);
    consider(lastKey + (idleWarned ? limit : warnAt));
  }
  if (c.timeLimitSeconds > 0) {
    long long limit = c.timeLimitSeconds * 1000LL;
    long long warnAt = limit - std::min(60000LL, limit / 2);
    consider(start + (timeWarned ? limit : warnAt));
  }
  if (next < 0) return -1;
  return static_cast<int>(std::min<long long>(next - now + 5, 3600000));
}

void Relay::FlushLine(int ms) {
  long long deadline = NowMs() + ms;
  while (!toLine_.empty() && !lineGone_) {
    long long left = deadline - NowMs();
    if (left <= 0) return;
    pollfd p{1, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    if (!WriteSome(1, toLine_)) lineGone_ = true;
  }
}

// Hangs up the call's session and waits until nothing of it is left;
// whatever still runs after the grace time is killed.
void Relay::EndGroup() {
  if (child_ <= 0) return;
  kill(-child_, SIGHUP);
  kill(-child_, SIGCONT);
  long long deadline = NowMs() + kGroupEndMs;
  bool killed = false;
  for (;;) {
    Reap();
    if (kill(-child_, 0) != 0 && errno == ESRCH && childGone_) return;
    long long left = deadline - NowMs();
    if (left <= 0) {
      if (killed) return;
      kill(-child_, SIGKILL);
      killed = true;
      deadline = NowMs() + 300;
      continue;
    }
    pollfd p{signalPipe[0], POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left, 20)));
    char buf[64];
    while (::read(signalPipe[0], buf, sizeof buf) > 0) {
    }
  }
}

int Relay::Run() {
  telnet_ = setup_.kind == LineKind::Socket;
  start_ = lastKey_ = NowMs();
  Pty pty;
  if (!OpenPty(pty)) return 1;
  master_ = pty.master;
  int width = 80, height = 24;
  if (setup_.kind == LineKind::Terminal) {
    winsize ws{};
    if (ioctl(0, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      width = ws.ws_col;
      height = ws.ws_row;
    }
  }
  int slaveHold = OpenSlaveRaw(pty.slaveName, width, height);
  if (slaveHold < 0) return 1;
  int reportPipe[2];
  if (pipe2(reportPipe, O_CLOEXEC) != 0) return 1;
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  if (telnet_) toLine_ = protocol_.Start();

  child_ = fork();
  if (child_ < 0) return 1;
  if (child_ == 0) {
    close(reportPipe[0]);
    StartChild(setup_, slot_, pty, reportPipe[1]);
  }
  close(reportPipe[1]);
  report_ = reportPipe[0];
  SetNonBlocking(0);
  SetNonBlocking(1);
  SetNonBlocking(master_);
  SetNonBlocking(report_);

  while (!lineGone_ && !terminalGone_ && !childGone_ && !dropped_ && !hangupSignal) {
    pollfd fds[5];
    int n = 0;
    int lineIn, lineOut = -1, term = -1, rep = -1;
    fds[n] = {signalPipe[0], POLLIN, 0};
    int sig = n++;
    // A full buffer stops reading the line, never watching it: a caller who
    // typed far ahead of a busy shell and hangs up is gone at once.
    bool lineRoom = toTerminal_.size() < kToTerminalRoom;
    fds[n] = {0, static_cast<short>(lineRoom ? POLLIN : POLLRDHUP), 0};
    lineIn = n++;
    if (!toLine_.empty()) {
      fds[n] = {1, POLLOUT, 0};
      lineOut = n++;
    }
    short termEvents = (toLine_.size() < kToLineRoom ? POLLIN : 0) | (toTerminal_.empty() ? 0 : POLLOUT);
    if (termEvents) {
      fds[n] = {master_, termEvents, 0};
      term = n++;
    }
    if (report_ >= 0) {
      fds[n] = {report_, POLLIN, 0};
      rep = n++;
    }
    int r = poll(fds, static_cast<nfds_t>(n),
                 TimerWait(setup_.config, start_, lastKey_, idleWarned_, timeWarned_));
    if (r < 0 && errno != EINTR) break;
    if (fds[sig].revents) TakeSignals();
    if (fds[lineIn].revents) {
      if (lineRoom) {
        ReadLine();
      } else {
        lineGone_ = true;  // POLLRDHUP or POLLHUP: the unread keys go with the caller
      }
    }
    if (term >= 0 && (fds[term].revents & POLLOUT) && !WriteSome(master_, toTerminal_)) terminalGone_ = true;
    if (term >= 0 && (fds[term].revents & (POLLIN | POLLHUP | POLLERR))) ReadTerminal();
    if (lineOut >= 0 && fds[lineOut].revents && !WriteSome(1, toLine_)) lineGone_ = true;
    if (rep >= 0 && fds[rep].revents) ReadReport();
    CheckTimers();
  }
  if (report_ >= 0) ReadReport();
  bool callerLeft = lineGone_ || hangupSignal;
  if (!callerLeft) {
    // The shell ended or the call was dropped: the last output still goes out.
    if (childGone_ || terminalGone_) {
      for (int i = 0; i < 64 && !terminalGone_; ++i) {
        std::size_t before = toLine_.size();
        ReadTerminal();
        if (toLine_.size() == before) break;
      }
    }
    FlushLine(kDrainMs);
  }
  EndGroup();
  close(slaveHold);
  close(master_);
  if (!caller_.empty()) {
    long long minutes = (NowMs() - logonAt_) / 60000;
    AppendLine(setup_.config.logDir + "HOST.LOG",
               ElapsedLine(platform::Now(), static_cast<int>(minutes)));
    WriteLastCall(setup_.config, caller_);
  }
  if (!callerLeft && setup_.kind == LineKind::Socket) shutdown(1, SHUT_WR);
  return 0;
}

}  // namespace

LineKind DetectLine() {
  if (isatty(0)) return LineKind::Terminal;
  int type = 0;
  socklen_t len = sizeof type;
  if (getsockopt(0, SOL_SOCKET, SO_TYPE, &type, &len) == 0 && type == SOCK_STREAM) return LineKind::Socket;
  return LineKind::Stream;
}

const char* LineKindName(LineKind kind) {
  switch (kind) {
    case LineKind::Socket: return "telnet";
    case LineKind::Terminal: return "terminal";
    case LineKind::Stream: return "stream";
  }
  return "stream";
}

int RunCall(const CallSetup& setup, NodeSlot& slot) {
  InstallSignals();
  // A caller on a terminal types into the node's own terminal: it goes raw
  // for the call and back as it was afterwards.
  termios saved;
  bool restore = setup.kind == LineKind::Terminal && tcgetattr(0, &saved) == 0;
  if (restore) {
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);
  }
  // The line goes non-blocking for the relay; a terminal shared with the
  // login shell gets its flags back.
  int inFlags = fcntl(0, F_GETFL), outFlags = fcntl(1, F_GETFL);
  int code;
  {
    Relay relay(setup, slot);
    code = relay.Run();
  }
  if (inFlags >= 0) fcntl(0, F_SETFL, inFlags);
  if (outFlags >= 0) fcntl(1, F_SETFL, outFlags);
  if (restore) tcsetattr(0, TCSANOW, &saved);
  return code;
}

void SendBusy(LineKind kind, int nodes) {
  std::string text = "\r\nSorry, all " + std::to_string(nodes) +
                     (nodes == 1 ? " line is" : " lines are") + " busy. Please call again later.\r\n";
  (void)!::write(1, text.data(), text.size());  // the caller is turned away either way
  if (kind == LineKind::Socket) shutdown(1, SHUT_WR);
}

}  // namespace qov::node
