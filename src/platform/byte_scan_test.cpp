#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace qov::platform {
namespace {

// Every length around the sixteen-byte steps, with the wanted byte at every
// place (and nowhere): the answers must be those of a plain byte loop, and
// no byte outside the run may be read or written.
TEST(ByteScan, FindsAndCopiesAtEveryPlace) {
  for (std::size_t n = 0; n <= 50; ++n) {
    for (std::size_t at = 0; at <= n; ++at) {
      std::string text(n, 'a');
      for (std::size_t k = 0; k < n; ++k) text[k] = static_cast<char>('a' + k % 7);
      if (at < n) text[at] = '^';
      // Buffers of exactly the run's size: a read or write beyond it trips
      // the sanitizer build.
      auto source = std::make_unique<char[]>(n ? n : 1);
      std::memcpy(source.get(), text.data(), n);
      EXPECT_EQ(FindByte(source.get(), n, '^'), at) << n << " " << at;
      EXPECT_EQ(FindAnyOf(source.get(), n, '\r', '^', '\n'), at) << n << " " << at;
      auto copy = std::make_unique<char[]>(n ? n : 1);
      std::size_t copied = CopyRun(copy.get(), source.get(), source.get() + n, '^');
      EXPECT_EQ(copied, at) << n << " " << at;
      EXPECT_EQ(std::string(copy.get(), copied), text.substr(0, at)) << n << " " << at;
    }
  }
}

TEST(ByteScan, MovesOverlappingBytesDownward) {
  for (std::size_t n = 0; n <= 40; ++n) {
    for (std::size_t gap = 1; gap <= 20; ++gap) {
      std::string bytes(n + gap, '.');
      for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>('A' + k % 26);
      std::string want = bytes.substr(gap, n);
      MoveBytes(bytes.data(), bytes.data() + gap, n);
      EXPECT_EQ(bytes.substr(0, n), want) << n << " " << gap;
    }
  }
}

}  // namespace
}  // namespace qov::platform
