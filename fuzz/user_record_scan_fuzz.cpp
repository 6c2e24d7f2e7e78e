// The user record scan over arbitrary bytes: every whole record decodes and
// encodes back to exactly its bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "users/user_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::users;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto records = ScanUserRecords(bytes);
  if (records.size() != size / kUserRecordSize) std::abort();
  for (std::size_t k = 0; k < records.size(); ++k) {
    std::uint8_t out[kUserRecordSize];
    EncodeUserRecord(records[k], out);
    if (std::memcmp(out, data + k * kUserRecordSize, kUserRecordSize) != 0) std::abort();
    if (records[k].name.size() > kNameSize || records[k].password.size() > kPasswordSize) {
      std::abort();
    }
  }
  return 0;
}
