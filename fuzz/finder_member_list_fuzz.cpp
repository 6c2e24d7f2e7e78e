// The member list reader over arbitrary bytes: the first line is the
// caller's name, the others the list. Each list line reduces to at most two
// upper-case words, and a caller's own name always finds itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "finder/member_list.h"
#include "platform/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::finder;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto lines = qov::platform::SplitLines(bytes, 513);
  if (lines.empty()) return 0;
  std::size_t gap = lines[0].find(' ');
  std::string caller = CallerMemberText(lines[0].substr(0, gap),
                                        gap == std::string::npos ? "" : lines[0].substr(gap + 1));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string text = MemberLineText(lines[i]);
    if (text.find(' ') != text.rfind(' ')) std::abort();
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) std::abort();
    for (char c : text)
      if (c >= 'a' && c <= 'z') std::abort();
    (void)MemberLineMatches(lines[i], caller);
  }
  // A list line that is the caller's own text names the caller.
  if (caller.find(' ') == caller.rfind(' ') && caller.front() != ' ' && caller.back() != ' ' &&
      !MemberLineMatches(caller, caller))
    std::abort();
  return 0;
}
