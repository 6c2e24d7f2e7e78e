/*
 * Turns what the caller typed into an upper-case wildcard pattern that finds it anywhere in a
 * line, and tests lines against it; a lone "*" takes every line without a comparison.
 */
#include "finder/search_pattern.h"

#include "platform/wildcard.h"

namespace qov::finder {

SearchPattern BuildSearchPattern(std::string_view typed) {
  if (typed == "*") return SearchPattern{std::string(1, '*'), true};
  SearchPattern search;
  // "abc" becomes "*ABC*", "*.zip" becomes "*.ZIP*", and empty input becomes "**".
  if (typed.empty() || typed.front() != '*') search.pattern += '*';
  for (char c : typed) search.pattern += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  if (typed.empty() || typed.back() != '*') search.pattern += '*';
  return search;
}

bool LineMatches(std::string_view line, const SearchPattern& search) {
  // WildcardMatch ignores case, so the line needs no upper-case copy.
  return search.matchAll || platform::WildcardMatch(line, search.pattern);
}

}  // namespace qov::finder
