// The logon limits' book over arbitrary bytes: every event read back
// writes out and reads in again as the same event.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "node/logon_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<qov::node::LimitEvent> events = qov::node::ParseLimitBook(bytes);
  if (qov::node::ParseLimitBook(qov::node::FormatLimitBook(events)) != events) std::abort();
  qov::node::Prune(events, 0);
  if (events.size() > qov::node::kMaxLimitEvents) std::abort();
  return 0;
}
