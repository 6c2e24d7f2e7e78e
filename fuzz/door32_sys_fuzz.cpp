// The DOOR32.SYS reader over arbitrary bytes.
#include <cstdint>
#include <string_view>

#include "drop_file_check.h"

// Hands the whole input to ParseDoor32Sys and leaves the verdict to CheckDropFileReading, which
// aborts on a broken rule.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckDropFileReading(qov::runtime::ParseDoor32Sys(bytes));
  return 0;
}
