#include "finder/strip_codes.h"

#include "platform/byte_scan.h"

namespace qov::finder {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How many digits after a code letter belong to the code.
std::size_t DigitsTaken(char letter, std::string_view after, StripRule rule) {
  if (rule == StripRule::Finder) {
    if (letter != 'C' && letter != 'X') return 0;
    if (after.empty() || !IsDigit(after[0])) return 0;
    return after.size() > 1 && IsDigit(after[1]) ? 2 : 1;
  }
  if (letter != 'C') return 0;
  std::size_t n = 0;
  while (n < after.size() && IsDigit(after[n])) ++n;
  return n;
}

}  // namespace

std::size_t StripCodesInto(char* to, std::string_view line, StripRule rule) {
  // The plain runs between codes are copied in pieces of sixteen bytes.
  char* start = to;
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end) {
    std::size_t run = platform::CopyRun(to, p, end, '^');
    to += run;
    p += run;
    if (end - p < 2) break;  // the end, or a caret at the very end
    char letter = p[1];
    p += 2;
    p += DigitsTaken(letter, std::string_view(p, static_cast<std::size_t>(end - p)), rule);
  }
  return static_cast<std::size_t>(to - start);
}

void AppendStripped(std::string& out, std::string_view line, StripRule rule) {
  std::size_t start = out.size();
  out.resize(start + line.size());
  out.resize(start + StripCodesInto(out.data() + start, line, rule));
}

std::string StripCodes(std::string_view line, StripRule rule) {
  std::string out;
  out.reserve(line.size());
  AppendStripped(out, line, rule);
  return out;
}

}  // namespace qov::finder
