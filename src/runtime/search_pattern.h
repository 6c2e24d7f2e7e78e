// Turning a caller's search text into the pattern a whole line is matched
// against: the text anywhere in the line. Both doors search this way.
#pragma once

#include <string>
#include <string_view>

#include "platform/wildcard.h"

namespace qov::runtime {

struct SearchPattern {
  std::string pattern;     // upper case, with "*" and "?" wildcards
  bool matchAll = false;   // the caller typed a single "*"
  platform::WildcardPattern compiled{pattern};
};

// The text in upper case with a "*" put in front and at the end unless it
// already has one there. Both stars are kept even when the text fills its
// field, so a long text still matches anywhere in the line.
SearchPattern BuildSearchPattern(std::string_view typed);

// A pattern that takes every line.
SearchPattern MatchAllPattern();

// True when the line is one of the results.
bool LineMatches(std::string_view line, const SearchPattern& search);

}  // namespace qov::runtime
