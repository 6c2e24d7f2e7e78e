#include "finder/strip_codes.h"

namespace qov::finder {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How many digits after a code letter belong to the code.
std::size_t DigitsTaken(char letter, std::string_view after, StripRule rule) {
  std::size_t limit = 0;
  if (rule == StripRule::Finder && (letter == 'C' || letter == 'X')) limit = 2;
  if (rule == StripRule::Viewer && letter == 'C') limit = after.size();
  std::size_t n = 0;
  while (n < limit && n < after.size() && IsDigit(after[n])) ++n;
  return n;
}

}  // namespace

std::string StripCodes(std::string_view line, StripRule rule) {
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t caret = line.find('^', i);
    if (caret == std::string_view::npos) caret = line.size();
    out.append(line, i, caret - i);
    if (caret + 1 >= line.size()) break;
    char letter = line[caret + 1];
    i = caret + 2;
    i += DigitsTaken(letter, line.substr(i), rule);
  }
  return out;
}

}  // namespace qov::finder
