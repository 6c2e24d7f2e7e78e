#include "viewer/view_list.h"

#include <string>

#include "platform/decimal.h"

namespace qov::viewer {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A caret and a character that is no code vanish without output; put
// between an open colour number and the list number they keep the two
// apart.
constexpr std::string_view kCodeBreak = "^K";

enum class Tail {
  Closed,      // nothing in front of the "*" can take a digit
  OpenNumber,  // a ^C, ^D or ^X code with fewer than two digits
  LoneCaret,   // a caret that would pair with the first digit
};

// How the text in front of the "*" ends, read code by code as the colour
// output reads it.
Tail TailOf(std::string_view prefix) {
  std::size_t i = 0;
  Tail tail = Tail::Closed;
  while (i < prefix.size()) {
    tail = Tail::Closed;
    if (prefix[i] != '^') {
      ++i;
      continue;
    }
    if (i + 1 == prefix.size()) return Tail::LoneCaret;
    char letter = prefix[i + 1];
    i += 2;
    if (letter != 'C' && letter != 'D' && letter != 'X') continue;
    std::size_t digits = 0;
    while (digits < 2 && i < prefix.size() && IsDigit(prefix[i])) {
      ++digits;
      ++i;
    }
    if (digits < 2 && i == prefix.size()) tail = Tail::OpenNumber;
  }
  return tail;
}

}  // namespace

std::optional<ViewEntry> ParseListEntry(std::string_view line) {
  std::size_t semi = line.rfind(';');
  if (semi == std::string_view::npos) return std::nullopt;
  std::string_view name = line.substr(semi + 1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  ViewEntry entry;
  entry.description = std::string(line.substr(0, std::min(semi, kDescriptionWidth)));
  entry.fileName = std::string(name.substr(0, kFileNameWidth));
  return entry;
}

std::string BuildLabel(std::string_view keyTemplate, unsigned n) {
  // Like every coded text, the template ends at a NUL.
  keyTemplate = keyTemplate.substr(0, keyTemplate.find('\0'));
  std::string digits = std::to_string(n);
  std::size_t star = keyTemplate.find('*');
  std::string_view prefix = keyTemplate.substr(0, star);
  Tail tail = TailOf(prefix);
  if (tail == Tail::LoneCaret) {
    // The caret would vanish with the first digit; without it, the code in
    // front of it may still be open.
    prefix.remove_suffix(1);
    tail = TailOf(prefix);
  }
  std::string label(prefix);
  if (tail == Tail::OpenNumber) label += kCodeBreak;
  label += digits;
  if (star != std::string_view::npos) label += keyTemplate.substr(star + 1);
  return label;
}

std::optional<unsigned> ParseEntryNumber(std::string_view typed, std::size_t count) {
  std::optional<std::uint64_t> value = platform::ParseDecimal(typed, kMaxEntries);
  if (!value || *value < 1 || *value > count) return std::nullopt;
  return static_cast<unsigned>(*value);
}

}  // namespace qov::viewer
