// The last-read pointers over arbitrary bytes: the file up to the first
// NUL, the caller's name after it. A raised pointer is read back at least
// as high, and the new file is lines of three fields with no control byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "messages/last_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::messages;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t nul = input.find('\0');
  std::string_view file = input.substr(0, nul);
  std::string_view caller = nul == std::string_view::npos ? "" : input.substr(nul + 1);
  std::uint16_t before = LastReadIn(file, caller, "C:\\MAIL");
  std::string raised = RaisedLastRead(file, caller, "C:\\MAIL", 7);
  std::uint16_t after = LastReadIn(raised, caller, "C:\\MAIL");
  if (after < 7 || after < before) std::abort();
  std::size_t tabs = 0;
  for (std::size_t i = 0; i < raised.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(raised[i]);
    if (c == '\t') {
      ++tabs;
    } else if (c == '\r') {
      if (tabs != 2 || i + 1 >= raised.size() || raised[i + 1] != '\n') std::abort();
      tabs = 0;
      ++i;
    } else if (c < 32 || c == 127) {
      std::abort();
    }
  }
  if (tabs != 0) std::abort();
  return 0;
}
