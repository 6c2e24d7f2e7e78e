#include "runtime/search_pattern.h"

#include "platform/ascii.h"
#include "platform/wildcard.h"

namespace qov::runtime {

SearchPattern BuildSearchPattern(std::string_view typed) {
  if (typed == "*") return MatchAllPattern();
  SearchPattern search;
  if (typed.empty() || typed.front() != '*') search.pattern += '*';
  search.pattern += platform::AsciiUpper(typed);
  if (typed.empty() || typed.back() != '*') search.pattern += '*';
  search.compiled.Assign(search.pattern);
  return search;
}

SearchPattern MatchAllPattern() {
  SearchPattern search;
  search.pattern = std::string(1, '*');
  search.matchAll = true;
  search.compiled.Assign(search.pattern);
  return search;
}

bool LineMatches(std::string_view line, const SearchPattern& search) {
  // The match ignores case, so the line needs no upper-case copy; the
  // pattern was read once when the search was built.
  return search.matchAll || search.compiled.Matches(line);
}

}  // namespace qov::runtime
