// The caller's terminal during the logon: keys decoded from descriptor 0,
// output collected and written to descriptor 1, CP437 translated to UTF-8
// once the logon has found the caller's character set. The door runtime's
// prompts, lines and files run over it unchanged.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"
#include "runtime/terminal.h"

namespace qov::node {

class LineTerminal final : public runtime::Terminal {
 public:
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  bool utf8() const { return utf8_; }

  void Write(std::string_view bytes) override;
  // Bytes already in the terminal's form (escape sequences, UTF-8).
  void WriteRaw(std::string_view bytes) { out_ += bytes; }
  void Flush() override;
  void Sleep(int milliseconds) override;
  int ReadKey(bool watchBreak) override;
  bool BreakKeyTyped() override { return false; }
  void EndProgram() override;

  // Raw bytes as they come, until done says the bytes so far are enough or
  // the time runs out; for answers of the terminal itself.
  template <typename Done>
  std::string ReadRaw(int timeoutMs, Done done);
  // Bytes read ahead that are keys after all.
  void PushKeys(std::string_view bytes);

  // The caller is gone: the logon ends here and the node cleans up.
  [[noreturn]] static void HangUp();

 private:
  // Waits for input at most timeoutMs (-1: without limit); appends what
  // came; false when the time ran out.
  bool ReadSome(int timeoutMs, std::string& into);

  bool utf8_ = false;
  std::string out_;
  std::deque<int> keys_;
  platform::KeyDecoder decoder_;
};

template <typename Done>
std::string LineTerminal::ReadRaw(int timeoutMs, Done done) {
  Flush();
  std::string got;
  long long left = timeoutMs;
  while (left > 0 && !done(got)) {
    int slice = left > 100 ? 100 : static_cast<int>(left);
    ReadSome(slice, got);
    left -= slice;
    if (got.size() > 256) break;
  }
  return got;
}

}  // namespace qov::node
