// The call log's tail parser and call counter over arbitrary bytes: the
// last call's values stay within their positions and hold no line end, and
// the counter gives the line-by-line count however the log is cut into
// pieces.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bulletins/call_counter.h"
#include "bulletins/host_log.h"
#include "platform/text_lines.h"

using namespace qov::bulletins;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t chunk = 1 + data[0] % 97;
  std::string_view log(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::optional<LastCall> call =
      FindLastCall(log.size(), [log](std::uint64_t at, std::size_t n, std::string& out) {
        if (at > log.size() || n > log.size() - at) std::abort();
        out.assign(log.substr(at, n));
        return true;
      });
  if (call) {
    if (call->time.size() > 11 || call->name.size() > 31) std::abort();
    if (call->name.find_first_of("\r\n:") != std::string::npos) std::abort();
    if (call->minutes < 0 || call->minutes > 99 * 60 + 99) std::abort();
  }

  std::uint64_t reference = 0;
  for (const std::string& line : qov::platform::SplitLines(log, kLogLineWidth)) {
    if (line.size() > 54 && line.find("BAUD", 54) != std::string::npos) ++reference;
  }
  CallCounter counter;
  for (std::size_t at = 0; at < log.size(); at += chunk) counter.Feed(log.substr(at, chunk));
  if (counter.count() != reference || CountCalls(log) != reference) std::abort();
  return 0;
}
