// The screen session: which terminal the model goes to, what that terminal
// shows now, and the dump file. The renderer sends only the difference
// between the picture the terminal shows and the model, in one write.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/renderer.h"
#include "platform/screen.h"
#include "platform/system.h"

namespace qov::platform {
namespace {

struct Session {
  bool started = false;
  bool terminal = false;   // standard output is a terminal
  bool fullScreen = false; // the alternate screen is on
  bool tooSmall = false;   // the notice is showing instead of the screen
  int columns = 0, rows = 0;  // the terminal's size at the last look
  std::optional<ScreenImage> shown;  // what the terminal shows
  RenderTarget target;
  std::string dumpPath;
  int dumpFrames = 0;
  std::optional<ScreenImage> dumped;
  int exitHandler = 0, childHooks = 0;
};

Session& T() {
  static Session s;
  return s;
}

void WriteOut(const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    ssize_t done = ::write(1, p, n);
    if (done < 0) {
      // A hang-up while the terminal takes nothing: the frame is lost.
      if (errno == EINTR && !HangupPending()) continue;
      return;  // the terminal is gone; the console notices the hang-up
    }
    p += done;
    n -= static_cast<std::size_t>(done);
  }
}

void AppendDump(const ScreenImage& image) {
  Session& s = T();
  if (s.dumpPath.empty() || (s.dumped && *s.dumped == image)) return;
  int fd = ::open(s.dumpPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string frame = FormatScreenDump(image, ++s.dumpFrames);
  ssize_t ignored = ::write(fd, frame.data(), frame.size());
  (void)ignored;
  ::close(fd);
  s.dumped = image;
}

void EnterTerminal() {
  Session& s = T();
  if (!s.terminal || s.fullScreen) return;
  ConsoleFlush();
  WriteOut(EnterFullScreen());
  s.fullScreen = true;
  s.tooSmall = false;
  s.shown.reset();
  SetEmergencyRestore(LeaveFullScreen());
}

void LeaveTerminal() {
  Session& s = T();
  if (!s.fullScreen) return;
  WriteOut(LeaveFullScreen());
  s.fullScreen = false;
  s.shown.reset();
  SetEmergencyRestore(nullptr);
}

// A terminal too small for the screen gets a notice; false then. A terminal
// whose size changed gets the whole screen again.
bool CheckSize() {
  Session& s = T();
  struct winsize ws{};
  if (::ioctl(1, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return true;  // size unknown
  bool small = ws.ws_col < kScreenColumns || ws.ws_row < kScreenRows;
  bool changed = s.columns != ws.ws_col || s.rows != ws.ws_row;
  if (small && (!s.tooSmall || changed)) WriteOut(TooSmallNotice(ws.ws_col, ws.ws_row));
  s.columns = ws.ws_col;
  s.rows = ws.ws_row;
  if (small || changed) s.shown.reset();
  s.tooSmall = small;
  return !small;
}

// Keys wait while the notice stands in for the screen: the sysop cannot
// see what they would act on.
bool KeysHeld() {
  const Session& s = T();
  return s.fullScreen && s.tooSmall;
}

}  // namespace

void StartScreen() {
  Session& s = T();
  ResetScreen();
  if (s.started) {
    s.shown.reset();
    return;
  }
  s.started = true;
  s.terminal = ::isatty(1);
  s.target.utf8 = TerminalWantsUtf8();
  s.dumpPath = GetEnv("QOV_SCREEN_DUMP");
  EnterTerminal();
  SetKeyWaitHook(&Refresh);
  if (s.terminal) SetKeyHold(&KeysHeld);
  s.exitHandler = AddExitHandler([] { EndScreen(); });
  s.childHooks = AddChildHooks(
      [] {
        Refresh();
        LeaveTerminal();
      },
      [] {
        EnterTerminal();
        Refresh();
      });
}

void EndScreen() {
  Session& s = T();
  if (!s.started) return;
  Refresh();
  LeaveTerminal();
  SetKeyWaitHook(nullptr);
  SetKeyHold(nullptr);
  RemoveExitHandler(s.exitHandler);
  RemoveChildHooks(s.childHooks);
  s.started = false;
}

bool ScreenOnTerminal() {
  const Session& s = T();
  return s.started && s.terminal;
}

void Refresh() {
  Session& s = T();
  if (!s.started) return;
  ScreenImage image = Snapshot();
  AppendDump(image);
  if (!s.fullScreen || !CheckSize()) return;
  std::string bytes = RenderFrame(s.shown ? &*s.shown : nullptr, image, s.target);
  if (!bytes.empty()) {
    ConsoleFlush();
    WriteOut(bytes);
  }
  s.shown = image;
}

}  // namespace qov::platform
