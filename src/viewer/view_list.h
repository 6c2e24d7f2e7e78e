// The viewer's list of files: entries "description;file name" from its
// configuration, and the numbered label of each entry on the list screen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::viewer {

inline constexpr std::size_t kMaxEntries = 16;
inline constexpr std::size_t kDescriptionWidth = 513;
inline constexpr std::size_t kFileNameWidth = 129;

struct ViewEntry {
  std::string description;  // colour codes allowed
  std::string fileName;
};

// An entry line: split at its last ";", blanks after it skipped. Nothing
// when the line has no ";".
std::optional<ViewEntry> ParseListEntry(std::string_view line);

// The label of entry number n: the first "*" of the template replaced by
// the number (the number appended when there is none). A code in front of
// the "*" that could take the number's digits as its own is closed first,
// so the number always shows.
std::string BuildLabel(std::string_view keyTemplate, unsigned n);

// The entry number a caller typed at the number prompt: a decimal number
// from 1 to count. Nothing for anything else.
std::optional<unsigned> ParseEntryNumber(std::string_view typed, std::size_t count);

}  // namespace qov::viewer
