// The node's relay. Bytes flow both ways through bounded channels: the side
// that cannot take more is simply not read from, so a flood from the caller
// stops at the caller's own socket and memory stays fixed. Negotiation
// answers are dropped rather than queued without end. Timers (idle, call
// time, the logon's deadline) and signals (hang-up, a child's end, a window
// change) all wake the one poll; nothing spins.
#include "node/call.h"

#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "node/call_record.h"
#include "node/guard_log.h"
#include "node/call_timers.h"
#include "node/channel.h"
#include "node/logon.h"
#include "node/logon_report.h"
#include "node/logon_rules.h"
#include "node/session.h"
#include "node/telnet.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/system.h"

namespace qov::node {
namespace {

constexpr std::size_t kToTerminalRoom = 4096;
constexpr std::size_t kToLineRoom = 65536;
// One read of the call's terminal: more than a terminal ever holds at once.
constexpr std::size_t kTerminalRead = 16384;
constexpr std::size_t kGatherFrom = 1024;  // a read this long may have more behind it
constexpr int kGroupEndMs = 600;     // from SIGHUP to SIGKILL of what is left
constexpr int kDrainMs = 2000;       // for the last output after the shell ended
// A caller whose client does not tell its window size gets the size the
// sysop tools need.
constexpr int kDefaultWidth = 80, kDefaultHeight = 25;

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

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

CallLimits LimitsOf(const NodeConfig& c) {
  return CallLimits{c.idleSeconds * 1000LL, c.timeLimitSeconds * 1000LL, c.logonSeconds * 1000LL};
}

// A file of the call in the node's directory, by a native path from the
// root, so that it holds in every door's directory.
std::string CallFile(const NodeSlot& slot, const char* name) {
  std::string dir = platform::ResolvePath(slot.workDir()).value_or(slot.workDir());
  return (std::filesystem::absolute(dir) / name).string();
}

// The child: the logon on the call's terminal, then the shell.
[[noreturn]] void RunChild(const CallSetup& setup, const NodeSlot& slot, int reportFd) {
  setenv("QOV_NODE", std::to_string(slot.number()).c_str(), 1);
  std::optional<std::string> work = platform::ResolvePath(slot.workDir());
  if (work) setenv("QOV_NODE_DIR", work->c_str(), 1);
  // The call's own mailbag: the doors add to it, the transfer door sends it.
  setenv("QOV_MAILBAG", CallFile(slot, "MAILBAG.MSG").c_str(), 1);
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
  place.address = setup.address;
  RunLogon(setup.config, place);
}

class Relay {
 public:
  Relay(const CallSetup& setup, NodeSlot& slot)
      : setup_(setup), slot_(slot), line_(1, kToLineRoom), timers_(LimitsOf(setup.config), NowMs()) {}
  int Run();

 private:
  bool StartSession();
  void FromLine();
  bool FromTerminal();
  void FromReport();
  void TakeSignals();
  void TakeTimers();
  void ToLine(std::string_view bytes);
  void Say(std::string_view text);
  void Drain();
  void Record(bool callerLeft);

  const CallSetup& setup_;
  NodeSlot& slot_;
  bool telnet_ = false;
  TelnetProtocol protocol_;
  Session session_;
  Channel line_;                      // to the caller
  std::optional<Channel> terminal_;   // to the call's terminal
  CallTimers timers_;
  bool lineGone_ = false;
  bool ended_ = false;  // a timer ended the call
  std::string endReason_;
  LogonReportReader reportReader_;
  std::string caller_;
  long long logonAt_ = 0;
  char terminalRead_[kTerminalRead];
};

void Relay::ToLine(std::string_view bytes) {
  if (telnet_) {
    protocol_.EncodeOnto(bytes, line_.Tail());
  } else {
    line_.Put(bytes);
  }
}

void Relay::Say(std::string_view text) { ToLine("\r\n\a" + std::string(text) + "\r\n"); }

void Relay::FromLine() {
  std::string got;
  ReadResult r = ReadSome(0, std::min<std::size_t>(terminal_->Room(), 2048), got);
  if (r == ReadResult::Gone) lineGone_ = true;
  if (r != ReadResult::Data) return;
  if (!telnet_) {
    terminal_->Put(got);
  } else {
    TelnetInput in;
    protocol_.Feed(got, in);
    line_.PutIfRoom(in.reply);
    if (in.windowChanged) session_.SetWindow(in.window.width, in.window.height);
    if (in.data.empty()) return;
    terminal_->Put(in.data);
  }
  timers_.Key(NowMs());
  // The terminal nearly always takes the keys at once, without a wait for
  // the next poll.
  (void)terminal_->Flush();
}

// The node holds the terminal open itself, so its master side never comes
// to an end while the call runs: there is only ever output, or none yet.
// A terminal gives at most a few kilobytes a read: the node reads again while
// more is there, up to half its buffer, and sends it all in one write at
// once (the socket nearly always takes it), so a download costs one poll
// and one write per several reads instead of a poll per read. true when
// output came.
bool Relay::FromTerminal() {
  std::size_t room = std::min(line_.Room(), kTerminalRead);
  std::size_t got = 0, more = 0;
  if (ReadInto(session_.master(), terminalRead_, room, got) != ReadResult::Data) return false;
  // A short read is a key's echo or a prompt: it goes out at once. Only a
  // full piece of the terminal's buffer (a screen, a transfer) is worth
  // another read for more to send in one write.
  while (got >= kGatherFrom && got < kTerminalRead / 2 && got < room &&
         ReadInto(session_.master(), terminalRead_ + got, room - got, more) == ReadResult::Data) {
    got += more;
  }
  ToLine({terminalRead_, got});
  if (!line_.Flush()) lineGone_ = true;
  return true;
}

void Relay::FromReport() {
  std::string got;
  ReadResult r = ReadSome(session_.report(), 256, got);
  if (r == ReadResult::Gone) session_.CloseReport();
  if (r != ReadResult::Data) return;
  std::optional<std::string> name = reportReader_.Feed(got);
  if (!name) return;
  caller_ = *name;
  logonAt_ = NowMs();
  timers_.LoggedOn();
  slot_.LoggedOn();
  slot_.SetCaller(caller_);
  AppendLogLine(setup_.config, setup_.config.logDir + "HOST.LOG",
                LogonLine(platform::Now(), platform::Today(), caller_, slot_.number(),
                          LineKindName(setup_.kind), setup_.address));
  WriteGuardLine(setup_.config, {setup_.address, slot_.number()}, "log-on of " + LogName(caller_),
                 GuardTo::ErrorOnly);
  // From here on the node only relays, for the whole call: what the start
  // and the log-on's records freed goes back to the system.
  malloc_trim(0);
}

void Relay::TakeSignals() {
  char buf[64];
  bool winch = false;
  ssize_t n;
  while ((n = ::read(signalPipe[0], buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) winch |= buf[i] == SIGWINCH;
  }
  session_.Reap();
  if (winch && setup_.kind == LineKind::Terminal) {
    winsize ws{};
    if (ioctl(0, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) session_.SetWindow(ws.ws_col, ws.ws_row);
  }
}

void Relay::TakeTimers() {
  while (std::optional<TimerNotice> notice = timers_.Due(NowMs())) {
    Say(notice->text);
    if (!notice->ends) continue;
    ended_ = true;
    endReason_ = notice->reason;
    if (caller_.empty()) {
      ReportProblem(setup_.config, "Not logged on in time on node " + std::to_string(slot_.number()), "",
                    setup_.address);
    }
    return;
  }
}

// The last output goes out, for a while at most.
void Relay::Drain() {
  long long deadline = NowMs() + kDrainMs;
  while (!line_.empty() && !lineGone_) {
    long long left = deadline - NowMs();
    if (left <= 0) return;
    pollfd p{line_.fd(), POLLOUT, 0};
    if (platform::Sys().poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    if (!line_.Flush()) lineGone_ = true;
  }
}

bool Relay::StartSession() {
  // A call that was killed may have left doors running in the node, and
  // files: the new caller starts with neither. Only such a call can have
  // left processes, and looking for them reads every process's environment.
  if (slot_.lastCallCutShort()) {
    if (std::optional<std::string> work = platform::ResolvePath(slot_.workDir())) KillLeftOvers(*work);
  }
  slot_.EmptyWorkDir();
  int width = kDefaultWidth, height = kDefaultHeight;
  if (setup_.kind == LineKind::Terminal) {
    winsize ws{};
    if (ioctl(0, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      width = ws.ws_col;
      height = ws.ws_row;
    }
  }
  std::string error;
  bool ok = session_.Open(width, height, &error) &&
            session_.Start([this](int reportFd) { RunChild(setup_, slot_, reportFd); },
                           {signalPipe[0], signalPipe[1]}, &error);
  if (!ok) ReportProblem(setup_.config, "The call cannot start on node " + std::to_string(slot_.number()) +
                                             ": " + error, "");
  return ok;
}

int Relay::Run() {
  telnet_ = setup_.kind == LineKind::Socket;
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  if (!StartSession()) return 1;
  terminal_.emplace(session_.master(), kToTerminalRoom);
  if (telnet_) line_.Put(protocol_.Start());
  SetNonBlocking(0);
  SetNonBlocking(1);
  SetNonBlocking(session_.master());
  SetNonBlocking(session_.report());

  while (!lineGone_ && !session_.childGone() && !ended_ && !hangupSignal) {
    pollfd fds[5];
    int n = 0;
    int report = -1;
    fds[n] = {signalPipe[0], POLLIN, 0};
    int sig = n++;
    // A full channel stops reading the line, never watching it: a caller
    // who typed far ahead of a busy shell and hangs up is gone at once.
    bool lineRoom = !terminal_->Full();
    fds[n] = {0, static_cast<short>(lineRoom ? POLLIN : POLLRDHUP), 0};
    int lineIn = n++;
    int lineOut = -1, term = -1;
    if (line_.Wants()) {
      fds[n] = {line_.fd(), line_.Wants(), 0};
      lineOut = n++;
    }
    if (short events = static_cast<short>((line_.Full() ? 0 : POLLIN) | terminal_->Wants())) {
      fds[n] = {session_.master(), events, 0};
      term = n++;
    }
    if (session_.report() >= 0) {
      fds[n] = {session_.report(), POLLIN, 0};
      report = n++;
    }
    long long wait = timers_.WaitMs(NowMs());
    int timeout = wait < 0 ? -1 : static_cast<int>(std::min<long long>(wait + 1, 3600000));
    int r = platform::Sys().poll(fds, static_cast<nfds_t>(n), timeout);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) {
      if (fds[sig].revents) TakeSignals();
      if (fds[lineIn].revents) {
        if (lineRoom) {
          FromLine();
        } else {
          lineGone_ = true;  // POLLRDHUP or POLLHUP: the unread keys go with the caller
        }
      }
      // What was just read goes on at once: a key reaches the shell, and its
      // echo the caller, without a round through the poll to learn that
      // there is room (there mostly is; when not, the poll waits for it).
      if (term >= 0 && (fds[term].revents & POLLOUT)) (void)terminal_->Flush();
      if (!terminal_->empty()) (void)terminal_->Flush();
      if (term >= 0 && (fds[term].revents & POLLIN)) FromTerminal();
      if ((lineOut >= 0 && fds[lineOut].revents) || !line_.empty()) {
        if (!line_.Flush()) lineGone_ = true;
      }
      if (report >= 0 && fds[report].revents) FromReport();
    }
    TakeTimers();
  }
  if (session_.report() >= 0) FromReport();
  bool callerLeft = lineGone_ || hangupSignal;
  if (!callerLeft) {
    // The shell ended or the call was dropped: the last output still goes out.
    if (session_.childGone()) {
      for (int i = 0; i < 64 && !line_.Full() && !lineGone_; ++i) {
        if (!FromTerminal()) break;
      }
    }
    Drain();
  }
  session_.EndAll(kGroupEndMs, signalPipe[0]);
  Record(callerLeft);
  if (!callerLeft && setup_.kind == LineKind::Socket) shutdown(1, SHUT_WR);
  return 0;
}

void Relay::Record(bool callerLeft) {
  std::string how = ended_ ? endReason_
                    : callerLeft ? "the caller hung up"
                    : caller_.empty() ? "no log-on"
                                      : "the caller left the board";
  if (!caller_.empty()) {
    long long minutes = (NowMs() - logonAt_) / 60000;
    AppendLogLine(setup_.config, setup_.config.logDir + "HOST.LOG",
                  ElapsedLine(platform::Now(), static_cast<int>(minutes), setup_.address, slot_.number()));
    WriteLastCall(setup_.config, caller_);
  }
  WriteGuardLine(setup_.config, {setup_.address, slot_.number()},
                 "call ended (" + how + ")" + (caller_.empty() ? "" : " for " + LogName(caller_)));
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
  // A screen the shell writes in pieces goes out piece by piece at once,
  // not held back until the caller acknowledges the first.
  if (setup.kind == LineKind::Socket) {
    int on = 1;
    setsockopt(1, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  // A caller on a terminal types into the node's own terminal: it goes raw
  // for the call and back as it was afterwards. The modes an SSH client
  // passes on may ask for flow control of the terminal's own: it would send
  // XOFF and XON bytes into a file transfer, so it goes off too.
  termios saved;
  bool restore = setup.kind == LineKind::Terminal && tcgetattr(0, &saved) == 0;
  if (restore) {
    termios raw = saved;
    cfmakeraw(&raw);
    raw.c_iflag &= ~(IXOFF | IXANY);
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
  // The caller's mailbag and download count never outlive the call.
  for (const char* name : {"MAILBAG.MSG", "DOWNLOAD.USE"}) (void)platform::EraseFile(CallFile(slot, name));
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
