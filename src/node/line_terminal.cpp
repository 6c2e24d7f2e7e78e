/*
 * Carries the caller's keys and output over descriptors 0 and 1. Output gathers in out_ until
 * Flush, which ReadKey, Sleep and EndProgram call first, so the caller sees it before a wait or
 * the exit. Input bytes pass through decoder_ into keys_, from which ReadKey hands out one key at
 * a time.
 */
#include "node/line_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/system.h"
#include "runtime/caller_input.h"

namespace qov::node {

void LineTerminal::HangUp() { _exit(0); }

void LineTerminal::Write(std::string_view bytes) {
  if (utf8_) {
    out_ += platform::Cp437ToUtf8(bytes);
  } else {
    out_ += bytes;
  }
}

void LineTerminal::Flush() {
  std::size_t done = 0;
  while (done < out_.size()) {
    ssize_t n = ::write(1, out_.data() + done, out_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) HangUp();
    done += static_cast<std::size_t>(n);
  }
  out_.clear();
}

void LineTerminal::Sleep(int milliseconds) {
  Flush();
  platform::SleepMs(milliseconds);
}

void LineTerminal::EndProgram() {
  Flush();
  _exit(0);
}

bool LineTerminal::ReadSome(int timeoutMs, std::string& into) {
  pollfd p{0, POLLIN, 0};
  int r = poll(&p, 1, timeoutMs);
  // An interrupted wait is no timeout: true with nothing appended makes ReadKey wait again.
  if (r < 0 && errno == EINTR) return true;
  if (r == 0) return false;
  char buf[512];
  ssize_t n = ::read(0, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) HangUp();
  into.append(buf, static_cast<std::size_t>(n));
  return true;
}

void LineTerminal::PushKeys(std::string_view bytes) {
  std::vector<int> keys;
  for (char c : bytes) decoder_.Feed(static_cast<unsigned char>(c), keys);
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

int LineTerminal::ReadKey(bool watchBreak) {
  Flush();
  for (;;) {
    while (!keys_.empty()) {
      int key = keys_.front();
      keys_.pop_front();
      // A watched key 3 is swallowed: it sets the flag and the wait goes on.
      if (watchBreak && key == 3) {
        runtime::SetBreakFlag(true);
        continue;
      }
      return key;
    }
    std::string got;
    // Without a half-read sequence the wait has no limit, so a timeout here means decoder_ holds
    // bytes to settle.
    if (!ReadSome(decoder_.pending() ? platform::kEscapeTimeoutMs : -1, got)) {
      std::vector<int> keys;
      decoder_.Timeout(keys);
      keys_.insert(keys_.end(), keys.begin(), keys.end());
      continue;
    }
    PushKeys(got);
  }
}

}  // namespace qov::node
