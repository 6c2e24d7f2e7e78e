// StripCodes over arbitrary lines, both rules: no caret survives, nothing
// grows, and a line without carets comes back as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "finder/strip_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::finder;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  for (StripRule rule : {StripRule::Finder, StripRule::Viewer}) {
    std::string out = StripCodes(line, rule);
    if (out.size() > line.size()) std::abort();
    if (out.find('^') != std::string::npos) std::abort();
    if (line.find('^') == std::string_view::npos && out != line) std::abort();
  }
  return 0;
}
