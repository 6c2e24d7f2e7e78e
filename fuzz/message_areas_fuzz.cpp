// The area list: any bytes split into lines and parsed as areas.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "messages/message_areas.h"
#include "platform/text_lines.h"

// Each abort marks a broken promise of the parser; returning 0 means the input was handled,
// whatever it held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto list = qov::messages::ParseMessageAreas(qov::platform::SplitLines(bytes, 513));
  if (list.areas.size() > qov::messages::kMaxAreas) std::abort();
  // startArea has to be a usable index as soon as there is one area; an empty list has nothing to
  // index, so it is exempt.
  if (!list.areas.empty() && list.startArea >= list.areas.size()) std::abort();
  for (const auto& a : list.areas) {
    if (a.path.size() > 127 || a.description.size() > 60 || a.privateOption.size() > 40 ||
        a.memberListFile.size() > 40)
      std::abort();
    if (a.description.find('^') != std::string::npos) std::abort();
  }
  return 0;
}
