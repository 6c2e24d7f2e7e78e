/*
 * Scans the shown entries forward from a start index, without wrapping to the top.
 */
#include "filelist/list_search.h"

#include "platform/wildcard.h"

namespace qov::filelist {

std::optional<std::size_t> FindEntry(const FileList& list, std::size_t start,
                                     std::string_view text) {
  const std::size_t count = list.displayCount();
  // This also catches an empty list, so count - 1 below cannot wrap round.
  if (start >= count) return std::nullopt;
  for (std::size_t i = start; i < count; ++i) {
    const FileListEntry& entry = list.Shown(i);
    bool found = text.empty()  ? entry.description.empty()
                 : text == "+" ? entry.isNew
                               : platform::WildcardMatch(entry.name, text);
    if (found) return i;
  }
  // Reached only when every entry from start on has a description.
  if (text.empty()) return count - 1;
  return std::nullopt;
}

}  // namespace qov::filelist
