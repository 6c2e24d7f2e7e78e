// Asking the caller for a search text (both doors).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "runtime/search_pattern.h"

namespace qov::runtime {

struct SearchTextPrompt {
  std::string_view prompt = "^X1Search string :";
  std::size_t width = 61;   // the most characters the caller may type
  int lineEndsBefore = 1;   // the file viewer writes two
};

// Writes the prompt ("^X1" in front when it has no colour code of its own)
// and reads the text. Nothing when the caller typed nothing; else two line
// ends follow and the pattern is returned.
std::optional<SearchPattern> GetSearchText(const SearchTextPrompt& prompt);

}  // namespace qov::runtime
