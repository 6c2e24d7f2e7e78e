// Find and find next over the shown entries.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "filelist/file_list.h"

namespace qov::filelist {

// The first shown entry from `start` on that the search text finds: an
// empty text finds the first entry without a description (the last entry
// when every one has one), "+" the first new entry, any other text the
// first padded name that matches it as a wildcard pattern.
std::optional<std::size_t> FindEntry(const FileList& list, std::size_t start,
                                     std::string_view text);

}  // namespace qov::filelist
