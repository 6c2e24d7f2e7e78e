// A caller's typed name against the stored names of the user file: the
// typed bytes go through the UTF-8 decoding the logon uses, and every
// stored name is reached exactly by itself split at its first blank.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "runtime/drop_file.h"
#include "users/user_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t cut = bytes.find('\n');
  std::string_view typed = bytes.substr(0, cut);
  std::string_view file = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
  std::string name = platform::Utf8ToCp437(typed);
  if (name.size() > typed.size()) std::abort();
  runtime::SplitName wanted = runtime::SplitCallerName(name);
  for (std::size_t at = 0; at + users::kUserRecordSize <= file.size(); at += users::kUserRecordSize) {
    std::string_view stored = users::NameField(reinterpret_cast<const std::uint8_t*>(file.data() + at));
    (void)users::MatchCallerName(stored, wanted.first, wanted.last);
    runtime::SplitName own = runtime::SplitCallerName(stored);
    users::NameMatch self = users::MatchCallerName(stored, own.first, own.last);
    if ((self == users::NameMatch::Exact) != !platform::TrimBlanks(stored).empty()) std::abort();
  }
  return 0;
}
