// The "COLOUR.HST" reader over arbitrary bytes: every parameter it keeps has
// at most two characters.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/colour_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qov::runtime::ColourSchemes schemes = qov::runtime::BuiltInSchemes();
  qov::runtime::ApplySchemeFile(bytes, schemes);
  for (const auto& s : schemes) {
    for (const auto& p : s.parameters) {
      if (p.size() > 2) std::abort();
    }
  }
  return 0;
}
