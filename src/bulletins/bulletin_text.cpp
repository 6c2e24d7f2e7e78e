/*
 * Prepares text for bulletin lines: folding case, trimming blanks, defusing codes in logged text
 * and filling in template macros. ReplaceMacros finds its names through StartsWithNoCase, which
 * folds letters with the same platform::AsciiUpper as UpperAscii. The functions share no state.
 */
#include "bulletins/bulletin_text.h"

#include <algorithm>
#include <vector>

#include "platform/ascii.h"

namespace qov::bulletins {
namespace {


}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = platform::AsciiUpper(c);
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (platform::AsciiUpper(text[i]) != platform::AsciiUpper(prefix[i])) return false;
  }
  return true;
}

std::string InertText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : platform::InertText(text, '_')) {
    out += c;
    if (c == '^') out += '^';
  }
  return out;
}

// The result is a view into text, so it must not outlive the caller's characters.
std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string ReplaceMacros(std::string_view line, std::span<const Macro> macros,
                          MacroReach reach) {
  std::vector<bool> used(macros.size(), false);
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t next = line.find('%', i);
    if (next == std::string_view::npos) break;
    out.append(line, i, next - i);
    i = next;
    bool replaced = false;
    for (std::size_t m = 0; m < macros.size(); ++m) {
      // An empty name would match at every percent sign without moving i, so under Every the loop
      // would not end.
      if (used[m] || macros[m].name.empty()) continue;
      if (StartsWithNoCase(line.substr(i), macros[m].name)) {
        out += macros[m].value;
        i += macros[m].name.size();
        used[m] = reach == MacroReach::FirstOnly;
        replaced = true;
        break;
      }
    }
    // A percent sign that starts no usable macro is copied alone, so the scan moves on and can
    // still find a macro right behind it.
    if (!replaced) out += line[i++];
  }
  out.append(line.substr(std::min(i, line.size())));
  return out;
}

}  // namespace qov::bulletins
