// The suite's one pattern match.
#pragma once

#include <string_view>

namespace qov::platform {

// The whole text against the whole pattern: "*" matches any run of
// characters (also none), "?" any one character, letters compare without
// regard to case. Time is at most text length times pattern length.
bool WildcardMatch(std::string_view text, std::string_view pattern);

// A copy of text in which "*" and "?" are to be matched literally; use it
// for a caller's own name inside a pattern. Literal characters are marked by
// the escape byte kLiteralMark in front of them.
inline constexpr char kLiteralMark = '\x1b';
std::string LiteralPattern(std::string_view text);

}  // namespace qov::platform
