// The name an upload arrives with, as any sender may give it: the safe name
// is at most 8 + 1 + 3 characters of a DOS name in upper case, never the
// list's own name, and a name that leaves an area is never one.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "transfer/transfer_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::transfer;
  std::string_view received(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> name = SafeUploadName(received);
  if (name) {
    if (name->empty() || name->size() > 12 || *name == "XXXXXXXX.XXX" || NameLeavesArea(*name)) std::abort();
    std::size_t point = name->find('.');
    if (point == 0 || (point == std::string::npos ? name->size() > 8 : point > 8 || name->size() - point - 1 > 3))
      std::abort();
    for (char c : *name) {
      bool letter = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
      if (!letter && !digit && c != '.' && !std::strchr("!#$&'()-@_`{}~", c)) std::abort();
    }
  }
  (void)NameLeavesArea(received);
  return 0;
}
