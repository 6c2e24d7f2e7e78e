// Colour codes out of a line, for the plain-text mailbag. The two doors
// differ in which digits go with a code.
#pragma once

#include <string>
#include <string_view>

namespace qov::finder {

enum class StripRule {
  Finder,  // ^C and ^X take up to two digits with them
  Viewer,  // only ^C takes digits, all that follow; after ^X they stay
};

// The line without its codes: a "^" and the character after it go, and
// the digits the rule gives to that code. A caret at the end is dropped.
std::string StripCodes(std::string_view line, StripRule rule);
// The same, appended to out (line must not lie in out).
void AppendStripped(std::string& out, std::string_view line, StripRule rule);
// The same, written at to, which has room for line.size() bytes (and does
// not overlap line); returns how many bytes it wrote.
std::size_t StripCodesInto(char* to, std::string_view line, StripRule rule);

}  // namespace qov::finder
