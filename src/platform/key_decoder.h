// Turns the bytes a terminal sends into PC keys.
//
// Plain bytes pass through (DEL becomes BS). Escape sequences of xterm,
// VT220-style terminals and the Linux console become an extended key: a 0
// and then the PC scan code. Unknown sequences are swallowed whole. The
// decoder does no I/O: the console feeds it bytes and tells it when the
// escape timeout ran out, which turns a lone ESC into the Esc key.
#pragma once

#include <string>
#include <vector>

namespace qov::platform {

// PC scan codes of the extended keys.
enum ScanCode : int {
  kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
  kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83,
  kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
};

class KeyDecoder {
 public:
  // Feeds one byte; appends the key bytes it completes to out.
  void Feed(unsigned char byte, std::vector<int>& out);
  // No byte came within the escape timeout: a pending lone ESC becomes 27,
  // a partial sequence is dropped.
  void Timeout(std::vector<int>& out);
  // True while a sequence is incomplete (the console then waits with a timeout).
  bool pending() const { return state_ != State::Ground; }

 private:
  enum class State { Ground, Escape, Csi, Ss3 };
  void FinishCsi(unsigned char final, std::vector<int>& out);

  State state_ = State::Ground;
  std::string params_;
};

// Escape timeout in milliseconds.
inline constexpr int kEscapeTimeoutMs = 50;

}  // namespace qov::platform
