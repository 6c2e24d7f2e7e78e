// Console state lives in one struct: the output buffer and its sink, the
// decoded keys not yet taken, the terminal's saved mode and the signal
// flags. Signal handlers only set flags (or, for a break that ends the
// program, restore the terminal and leave), so every other clean-up runs on
// the normal path through ExitProgram.
#include "platform/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/key_decoder.h"
#include "platform/program_exit.h"
#include "platform/signal_wait.h"
#include "platform/system.h"

namespace qov::platform {
namespace {

constexpr std::size_t kFlushAt = 4096;
// A file standing in for standard output has no reader waiting: larger
// pieces cost fewer system calls.
constexpr std::size_t kFileFlushAt = 64 * 1024;

volatile sig_atomic_t breakFlag = 0;
volatile sig_atomic_t hangup = 0;
volatile sig_atomic_t breakExitCode = 0;
volatile sig_atomic_t hangupExitCode = 0;
const char* volatile emergencyRestore = nullptr;
volatile sig_atomic_t breakPolicy = static_cast<int>(BreakPolicy::Flag);
volatile sig_atomic_t rawActive = 0;
struct termios savedMode;
void (*keyWaitHook)() = nullptr;
bool (*keyHold)() = nullptr;
volatile sig_atomic_t resized = 0;

struct Console {
  bool initialised = false;
  bool utf8 = false;
  bool localTerminal = false;  // a sysop tool's terminal: no raw 128-159
  std::string out;
  // The named file standing in for standard output: a crash-safe rewrite
  // (the old file stays until the output is complete), or for a device
  // such as /dev/null the file itself.
  std::unique_ptr<ReplaceFile> redirectFile;
  File redirectDevice;
  bool redirectFailed = false;
  bool redirected() const { return redirectFile || redirectDevice.isOpen(); }
  bool WriteRedirect(std::string_view bytes) {
    return redirectFile ? redirectFile->Write(bytes) : redirectDevice.Write(bytes);
  }
  std::deque<int> keys;   // decoded key bytes
  KeyDecoder decoder;
  bool inputEnded = false;
  bool stdinTty = false;
  bool writeFailed = false;
  std::size_t clearMatched = 0;  // bytes of a clear-screen sequence seen so far
};

Console& C();

bool HasUtf8(std::string_view value) {
  std::string upper = AsciiUpper(value);
  return upper.find("UTF-8") != std::string::npos || upper.find("UTF8") != std::string::npos;
}

void OnHangup(int) {
  hangup = 1;
  WakeWaits();
}

void OnResize(int) {
  resized = 1;
  WakeWaits();
}

void OnInterrupt(int) {
  if (breakPolicy == static_cast<int>(BreakPolicy::Exit)) {
    if (const char* seq = emergencyRestore) {
      ssize_t ignored = ::write(1, seq, std::strlen(seq));
      (void)ignored;
    }
    RemoveLiveTemporaryFiles();
    if (rawActive) tcsetattr(0, TCSANOW, &savedMode);
    _exit(breakExitCode);
  }
  if (breakPolicy == static_cast<int>(BreakPolicy::Flag)) breakFlag = 1;
  WakeWaits();
}

void InstallSignals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnHangup;  // no SA_RESTART: a blocked read wakes up
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sa.sa_handler = OnInterrupt;
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

Console& C() {
  static Console c;
  if (!c.initialised) {
    c.initialised = true;
    c.utf8 = GetEnv("QOV_CHARSET") == "utf-8" || GetEnv("QOV_CHARSET") == "UTF-8";
    c.stdinTty = isatty(0);
  }
  return c;
}

// The caller is gone: end on the normal path.
[[noreturn]] void HangUp() { ExitProgram(hangupExitCode); }

// Once the program is ending, its clean-up runs to the end (terminal
// restored, scratch files removed) even if the hang-up is noticed again.
void CheckHangup() {
  if (hangup && !ExitInProgress()) HangUp();
}

// A terminal that takes nothing (its output stopped) holds the write; the
// wait for room watches for a hang-up, after which a terminal gets a short
// while to take the last output (the restored screen) before it is lost.
constexpr int kLastOutputMs = 500;

// A second description of the caller's terminal, which never blocks, for
// the output: it goes out at once when the terminal has room, as it nearly
// always has, and only a full terminal is waited for (the wait that watches
// for a hang-up). The terminal's own description, which the doors share,
// keeps its mode. -1 when output is no terminal or it cannot be had.
int QuickOutput() {
  static int quick = -2;
  if (quick != -2) return quick;
  quick = -1;
  struct stat out, again;
  if (!isatty(1) || fstat(1, &out) != 0) return quick;
  int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return quick;
  if (fstat(fd, &again) != 0 || again.st_rdev != out.st_rdev || !S_ISCHR(again.st_mode)) {
    close(fd);
    return quick;
  }
  quick = fd;
  return quick;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    if (int quick = fd == 1 && !hangup ? QuickOutput() : -1; quick >= 0) {
      ssize_t done = ::write(quick, p, n);
      if (done > 0) {
        p += done;
        n -= static_cast<std::size_t>(done);
        continue;
      }
      if (done < 0 && errno == EINTR && !hangup) continue;
      if (done < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    }
    WaitResult room;
    while ((room = WaitForDescriptor(fd, POLLOUT, hangup ? kLastOutputMs : -1)) ==
           WaitResult::Woken) {
    }
    if (room == WaitResult::TimedOut) return false;
    ssize_t done = ::write(fd, p, n);
    if (done < 0) {
      // A hang-up while the reader does not take the output: it is lost.
      if (errno == EINTR && !hangup) continue;
      return false;
    }
    p += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

void BreakEvent() {
  switch (static_cast<BreakPolicy>(breakPolicy)) {
    case BreakPolicy::Flag: breakFlag = 1; break;
    case BreakPolicy::Ignore: break;
    case BreakPolicy::Exit: ExitProgram(breakExitCode);
  }
}

// Reads one byte from descriptor 0 (waiting at most timeoutMs, -1 for ever)
// and decodes it. False when nothing came in time. Never more than one: keys
// typed ahead stay on the line, for a child program the shell starts next
// (a caller who types "FS" and a search text gets the door's search).
bool ReadInput(int timeoutMs) {
  Console& c = C();
  WaitResult r = WaitForDescriptor(0, POLLIN, timeoutMs);
  if (r == WaitResult::Woken || r == WaitResult::TimedOut) return false;
  if (r == WaitResult::Failed) {
    c.inputEnded = true;
    return true;
  }
  unsigned char buf[1];
  ssize_t got = ::read(0, buf, sizeof buf);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (got <= 0) {
    c.inputEnded = true;
    return true;
  }
  std::vector<int> keys;
  for (ssize_t i = 0; i < got; ++i) c.decoder.Feed(buf[i], keys);
  c.keys.insert(c.keys.end(), keys.begin(), keys.end());
  return true;
}

}  // namespace

// The local terminal's form of caller output. Callers' ANSI terminals also
// home the cursor on a clear screen (ESC [2J); a VT-style terminal does not,
// so the clear is followed by a cursor home (the sequence may arrive split
// over several writes).
void AppendLocalForm(Console& c, std::string_view bytes) {
  static constexpr std::string_view kClear = "\x1b[2J";
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char b = bytes[i];
    if (b == kClear[c.clearMatched]) {
      ++c.clearMatched;
    } else {
      c.clearMatched = b == kClear[0] ? 1 : 0;
    }
    if (c.clearMatched == kClear.size()) {
      c.out += Cp437ToUtf8(bytes.substr(start, i + 1 - start));
      c.out += "\x1b[H";
      start = i + 1;
      c.clearMatched = 0;
    }
  }
  c.out += Cp437ToUtf8(bytes.substr(start));
}

void ConsoleWrite(std::string_view bytes) {
  Console& c = C();
  if (c.utf8 && !c.redirected()) {
    AppendLocalForm(c, bytes);
  } else if (c.localTerminal && !c.redirected()) {
    c.out += Cp437ToRawTerminal(bytes);
  } else if (c.redirected() && c.out.empty() && bytes.size() >= kFileFlushAt) {
    // A large piece for a file goes there as it is, without a copy.
    if (!c.WriteRedirect(bytes)) c.redirectFailed = true;
    return;
  } else {
    c.out.append(bytes);
  }
  if (c.out.size() >= (c.redirected() ? kFileFlushAt : kFlushAt)) ConsoleFlush();
}

void ConsolePut(char ch) { ConsoleWrite(std::string_view(&ch, 1)); }

void ConsoleWriteRaw(std::string_view bytes) {
  Console& c = C();
  c.out.append(bytes);
  if (c.out.size() >= (c.redirected() ? kFileFlushAt : kFlushAt)) ConsoleFlush();
}

void ConsoleFlush() {
  Console& c = C();
  if (c.out.empty()) return;
  if (c.redirected()) {
    if (!c.WriteRedirect(c.out)) c.redirectFailed = true;
    c.out.clear();
    return;
  }
  bool ok = c.writeFailed || WriteAll(1, c.out.data(), c.out.size());
  c.out.clear();
  if (!ok && !c.writeFailed) {
    c.writeFailed = true;  // the line is gone: nobody reads what follows
    HangUp();
  }
  CheckHangup();
}

bool RedirectOutputToFile(std::string_view dosPath) {
  Console& c = C();
  ConsoleFlush();
  c.redirectFailed = false;
  std::optional<std::string> native = ResolvePath(dosPath);
  struct stat st;
  if (native && ::stat(native->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    c.redirectDevice = OpenFile(dosPath, OpenMode::Create);
    return c.redirectDevice.isOpen();
  }
  auto file = std::make_unique<ReplaceFile>(dosPath);
  if (!file->isOpen()) return false;
  c.redirectFile = std::move(file);
  return true;
}

bool RestoreConsoleOutput() {
  Console& c = C();
  if (!c.redirected()) return true;
  ConsoleFlush();
  bool ok = !c.redirectFailed &&
            (c.redirectFile ? c.redirectFile->Commit() : c.redirectDevice.Close());
  c.redirectFile.reset();
  c.redirectDevice = File();
  return ok;
}

bool TerminalWantsUtf8() {
  std::string charset = GetEnv("QOV_CHARSET");
  if (!charset.empty()) return HasUtf8(charset);
  // Asked without changing the program's own locale, which stays "C".
  std::string was = std::setlocale(LC_CTYPE, nullptr);
  bool utf8 = std::setlocale(LC_CTYPE, "") && std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  std::setlocale(LC_CTYPE, was.c_str());
  return utf8;
}

bool ConsoleUtf8() { return C().utf8; }

void UseLocalTerminal() {
  Console& c = C();
  c.utf8 = TerminalWantsUtf8();
  c.localTerminal = true;
}

void SetBreakPolicy(BreakPolicy policy) {
  breakPolicy = static_cast<int>(policy);
}

void SetBreakExitCode(int code) { breakExitCode = code; }

void SetHangupExitCode(int code) { hangupExitCode = code; }

bool InputIsTerminal() { return C().stdinTty; }

void SetEmergencyRestore(const char* sequence) { emergencyRestore = sequence; }

bool BreakFlag() {
  return breakFlag != 0;
}

void SetBreakFlag(bool value) { breakFlag = value ? 1 : 0; }

void SetKeyWaitHook(void (*hook)()) { keyWaitHook = hook; }

void SetKeyHold(bool (*held)()) {
  keyHold = held;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = held ? OnResize : SIG_DFL;  // no SA_RESTART: a key wait wakes up
  sigaction(SIGWINCH, &sa, nullptr);
}

namespace {

// A resize runs the key-wait hook again, so the screen (or the notice that
// stands in for it) follows the terminal at once.
void FollowResize() {
  if (!resized) return;
  resized = 0;
  if (keyWaitHook) keyWaitHook();
}

// While the keys are held, a key taken from the input acts on nothing:
// Ctrl-C ends the program, any other key (an extended key with its scan
// code) is dropped. True when the key was dropped.
bool DropHeldKey(Console& c, int key) {
  if (!keyHold || !keyHold()) return false;
  if (key == 3) ExitProgram(0);
  if (key == 0 && !c.keys.empty()) c.keys.pop_front();
  return true;
}

}  // namespace

int ReadKey(bool watchBreak) {
  Console& c = C();
  ConsoleFlush();
  if (keyWaitHook) keyWaitHook();
  if (c.stdinTty) EnterRawMode();
  for (;;) {
    CheckHangup();
    FollowResize();
    if (!c.keys.empty()) {
      int key = c.keys.front();
      c.keys.pop_front();
      if (DropHeldKey(c, key)) continue;
      // A program that a break ends never takes Ctrl-C as a key.
      if (key == 3 && (watchBreak || breakPolicy == static_cast<int>(BreakPolicy::Exit))) {
        BreakEvent();
        continue;
      }
      return key;
    }
    if (c.inputEnded) {
      // A lone ESC just before the end is still the Esc key.
      if (!c.decoder.pending()) HangUp();
      std::vector<int> keys;
      c.decoder.Timeout(keys);
      c.keys.insert(c.keys.end(), keys.begin(), keys.end());
      continue;
    }
    if (c.decoder.pending()) {
      if (!ReadInput(kEscapeTimeoutMs) && !hangup) {
        std::vector<int> keys;
        c.decoder.Timeout(keys);
        c.keys.insert(c.keys.end(), keys.begin(), keys.end());
      }
    } else {
      ReadInput(-1);
    }
  }
}

KeyEvent ReadKeyEvent(bool watchBreak) {
  return NextKeyEvent([watchBreak] { return ReadKey(watchBreak); });
}

bool KeyWaiting() {
  Console& c = C();
  ConsoleFlush();
  if (keyWaitHook) keyWaitHook();
  FollowResize();
  if (c.keys.empty() && !c.inputEnded) {
    if (c.stdinTty) EnterRawMode();
    ReadInput(0);
  }
  while (!c.keys.empty()) {
    int key = c.keys.front();
    if (keyHold && keyHold()) {
      c.keys.pop_front();
      DropHeldKey(c, key);
      continue;
    }
    break;
  }
  return !c.keys.empty() || c.inputEnded;
}

bool TakeBreakKey() {
  Console& c = C();
  if (c.keys.empty() && !c.inputEnded) {
    if (c.stdinTty) EnterRawMode();
    ReadInput(0);
  }
  if (c.keys.empty() || c.keys.front() != 3) return false;
  c.keys.pop_front();
  BreakEvent();
  return true;
}

void DiscardInputUntilQuiet(int quietMs, int limitMs) {
  Console& c = C();
  c.keys.clear();
  c.decoder = KeyDecoder();
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // A hang-up ends the wait at once: the caller is gone, and the program
  // has only its last lines to write before the call ends it.
  while (!c.inputEnded && !HangupPending() && std::chrono::steady_clock::now() < until) {
    struct pollfd pfd{0, POLLIN, 0};
    int rc = ::poll(&pfd, 1, quietMs);
    if (rc == 0) return;
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    char buf[4096];
    ssize_t got = ::read(0, buf, sizeof buf);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) c.inputEnded = true;
  }
}

void PushInput(std::string_view bytes) {
  Console& c = C();
  std::vector<int> keys;
  KeyDecoder d;
  for (char b : bytes) d.Feed(static_cast<unsigned char>(b), keys);
  d.Timeout(keys);
  c.keys.insert(c.keys.begin(), keys.begin(), keys.end());
}

void EnterRawMode() {
  if (rawActive || !isatty(0)) return;
  struct termios mode;
  if (tcgetattr(0, &mode) != 0) return;
  savedMode = mode;
  cfmakeraw(&mode);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (tcsetattr(0, TCSANOW, &mode) == 0) rawActive = 1;
}

bool RawModeActive() { return rawActive != 0; }

void LeaveRawMode() {
  if (!rawActive) return;
  tcsetattr(0, TCSANOW, &savedMode);
  rawActive = 0;
}

bool HangupPending() { return hangup != 0; }

void EndIfHangupPending() { CheckHangup(); }

void StartConsole() {
  static bool started = false;
  if (started) return;
  started = true;
  C();
  StartWaitWakeups();
  InstallSignals();
  SetInterruptedCallHook(&EndIfHangupPending);
}

}  // namespace qov::platform
