// The DOOR.SYS reader over arbitrary bytes, and the choice between the two
// layouts.
#include <cstdint>
#include <string_view>

#include "drop_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckDropFileReading(qov::runtime::ParseDoorSys(bytes));
  CheckDropFileReading(qov::runtime::ParseDropFile(bytes));
  return 0;
}
