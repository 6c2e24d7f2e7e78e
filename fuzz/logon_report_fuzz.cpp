// The node's reader of the logon's report over arbitrary bytes: the same
// bytes give the same name however the pipe cuts them, and a name written
// by the logon is read back as written.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "node/logon_report.h"

using namespace qov::node;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LogonReportReader whole;
  std::optional<std::string> once = whole.Feed(bytes);
  LogonReportReader pieces;
  std::optional<std::string> got;
  std::size_t step = size % 7 + 1;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    std::optional<std::string> name = pieces.Feed(bytes.substr(at, step));
    if (name && got) std::abort();  // a second name
    if (name) got = name;
  }
  if (got != once) std::abort();
  std::string line = LogonReportLine(bytes.substr(0, 100));
  LogonReportReader back;
  std::optional<std::string> read = back.Feed(line);
  if (!read || line != LogonReportLine(*read)) std::abort();
  return 0;
}
