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

void AppendStripped(std::string& out, std::string_view line, StripRule rule) {
  // Codes come every few characters in a list line, so one pass over the
  // bytes beats looking for each caret.
  std::size_t start = out.size();
  out.append(line);  // then stripped in place: what is kept never overtakes what is read
  char* to = out.data() + start;
  const char* p = to;
  const char* end = p + line.size();
  while (p < end) {
    if (*p != '^') {
      *to++ = *p++;
      continue;
    }
    if (end - p < 2) break;
    char letter = p[1];
    p += 2;
    p += DigitsTaken(letter, std::string_view(p, static_cast<std::size_t>(end - p)), rule);
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string StripCodes(std::string_view line, StripRule rule) {
  std::string out;
  out.reserve(line.size());
  AppendStripped(out, line, rule);
  return out;
}

}  // namespace qov::finder
