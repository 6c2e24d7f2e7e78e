// The terminal's answer to the cursor question, over arbitrary bytes: a
// report found is one the bytes really start with.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "node/logon_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<qov::node::CursorReport> r = qov::node::ParseCursorReport(bytes);
  if (!r) return 0;
  std::string again =
      "\x1b[" + std::to_string(r->row) + ";" + std::to_string(r->column) + "R";
  if (r->length > bytes.size() || r->row < 0 || r->column < 0 || bytes[r->length - 1] != 'R' ||
      r->length < again.size()) {
    std::abort();
  }
  return 0;
}
