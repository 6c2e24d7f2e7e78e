// The text line reader over arbitrary bytes: no piece is longer than the
// buffer, whatever the buffer size.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t buffer = 1 + data[0] % 64;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (auto rule : {qov::platform::CtrlZRule::EndsFile, qov::platform::CtrlZRule::EndsLineOrFile}) {
    for (const auto& line : qov::platform::SplitLines(bytes, buffer, rule)) {
      if (line.size() > buffer) std::abort();
      if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    }
  }
  return 0;
}
