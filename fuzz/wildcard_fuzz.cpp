// WildcardMatch over arbitrary text and pattern: the first byte splits them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t split = data[0] % size;
  std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (split > all.size()) split = all.size();
  std::string_view pattern = all.substr(0, split), text = all.substr(split);
  bool m = qov::platform::WildcardMatch(text, pattern);
  // A text always matches its own literal pattern.
  if (!qov::platform::WildcardMatch(text, qov::platform::LiteralPattern(text))) std::abort();
  (void)m;
  return 0;
}
