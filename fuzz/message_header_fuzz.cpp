// The index header: any 142 bytes decode, and an unchanged header encodes
// back to exactly the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "messages/header_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::messages;
  std::uint8_t bytes[kHeaderSize] = {};
  std::memcpy(bytes, data, size < kHeaderSize ? size : kHeaderSize);
  HeaderRecord h = DecodeHeader(bytes);
  if (h.from.size() > kHeaderTextBytes || h.to.size() > kHeaderTextBytes ||
      h.subject.size() > kHeaderTextBytes)
    std::abort();
  auto out = EncodeHeader(h);
  if (std::memcmp(out.data(), bytes, kHeaderSize) != 0) std::abort();
  // A changed text stays inside its field and keeps the reserved bytes.
  h.subject.assign(1, 'x');
  out = EncodeHeader(h);
  if (std::memcmp(out.data() + 138, bytes + 138, 4) != 0) std::abort();
  if (std::memcmp(out.data(), bytes, 94) != 0) std::abort();
  return 0;
}
