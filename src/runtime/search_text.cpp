/*
 * Prompts the caller for a search text and hands the answer to BuildSearchPattern.
 */
#include "runtime/search_text.h"

#include <string>

#include "runtime/caller_input.h"
#include "runtime/colour_output.h"

namespace qov::runtime {

std::optional<SearchPattern> GetSearchText(const SearchTextPrompt& prompt) {
  for (int i = 0; i < prompt.lineEndsBefore; ++i) runtime::LineEnd();
  std::string text;
  if (!runtime::HasColourCode(prompt.prompt)) text = "^X1";
  text += prompt.prompt;
  text += " ^C0";
  runtime::WriteCoded(text);
  std::string typed = runtime::ReadLine(prompt.width);
  // Checked before building, since an empty text would become the pattern "**" instead of
  // reporting that nothing was typed.
  if (typed.empty()) return std::nullopt;
  SearchPattern pattern = BuildSearchPattern(typed);
  runtime::LineEnd();
  runtime::LineEnd();
  return pattern;
}

}  // namespace qov::runtime
