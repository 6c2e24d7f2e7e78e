// The key decoder over arbitrary bytes and timeouts: every extended key is a
// 0 followed by a known scan code.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qov::platform::KeyDecoder d;
  std::vector<int> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) d.Timeout(keys);
    else d.Feed(data[i], keys);
  }
  d.Timeout(keys);
  for (int k : keys) {
    if (k < 0 || k > 255) std::abort();
  }
  return 0;
}
