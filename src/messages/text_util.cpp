/*
 * Brings names and typed text into the forms the tool compares, with TidyName and MemberListName
 * trimming before ReduceFirstGap because a leading blank would count as the first gap.
 */
#include "messages/text_util.h"

#include "platform/ascii.h"

namespace qov::messages {

std::string Trim(std::string_view text) { return std::string(platform::TrimBlanks(text)); }

std::string Upper(std::string_view text) { return platform::AsciiUpper(text); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Upper(a) == Upper(b);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string ReduceFirstGap(std::string_view text) {
  std::size_t gap = text.find(' ');
  if (gap == std::string_view::npos) return std::string(text);
  std::size_t next = text.find_first_not_of(' ', gap);
  // Blanks that run to the end separate no words, so the text stays unchanged.
  if (next == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, gap + 1)) + std::string(text.substr(next));
}

std::string TidyName(std::string_view text) { return ReduceFirstGap(Trim(Upper(text))); }

std::string MemberListName(std::string_view line) {
  // "JOHN SMITH (TREASURER)" loses its last word and stops at one blank; without blanks both
  // searches give npos and nothing is cut.
  std::string text = Upper(Trim(line));
  while (text.find(' ') != text.rfind(' ')) text.resize(text.rfind(' '));
  return ReduceFirstGap(Trim(text));
}

long LeadingNumber(std::string_view text, long limit) {
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Checking after each digit stops long input early: with limit 65, "999" gives 9, then 99, and
    // returns 65.
    if (value > limit) return limit;
  }
  return value;
}

}  // namespace qov::messages
