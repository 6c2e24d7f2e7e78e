// WriteCoded over arbitrary bytes, in both modes, with the schemes taken from
// the same bytes. Keys always answer RETURN; pauses are only counted.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/colour_output.h"

namespace {

class NullTerminal : public qov::runtime::Terminal {
 public:
  std::size_t written = 0;
  void Write(std::string_view bytes) override { written += bytes.size(); }
  void Flush() override {}
  void Sleep(int ms) override {
    if (ms < 0 || ms > 990 * 16) std::abort();  // at most 99 * 10 per character of a sequence
  }
  int ReadKey(bool) override { return '\r'; }
  bool BreakKeyTyped() override { return false; }
  void EndProgram() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  NullTerminal term;
  qov::runtime::ColourOutput out(&term);
  qov::runtime::ApplySchemeFile(text.substr(0, 64), out.schemes);
  for (bool colour : {false, true}) {
    out.colourMode = colour;
    out.WriteCoded(text);
    out.PutChar('x');
  }
  return 0;
}
