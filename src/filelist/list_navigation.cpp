/*
 * Computes cursor moves from the current entry and the entry count alone, keeping no state.
 */
#include "filelist/list_navigation.h"

#include <algorithm>

namespace qov::filelist {

std::size_t LastEntry(std::size_t count) { return count == 0 ? 0 : count - 1; }

std::size_t NextEntry(std::size_t current, std::size_t count) {
  if (count == 0) return 0;
  // The empty list is handled above, so count - 1 cannot wrap round.
  if (current % kPageRows == kPageRows - 1 || current >= count - 1) return PageStart(current);
  return current + 1;
}

std::size_t PreviousEntry(std::size_t current, std::size_t count) {
  if (count == 0) return 0;
  // The minimum serves a short last page: from 20 of 25, min(39, 24) gives 24.
  if (current % kPageRows == 0) return std::min(PageStart(current) + kPageRows - 1, count - 1);
  return current - 1;
}

std::size_t NextPage(std::size_t current, std::size_t count) {
  std::size_t next = PageStart(current) + kPageRows;
  return next < count ? next : current;
}

std::size_t PreviousPage(std::size_t current) {
  return PageOf(current) == 0 ? current : PageStart(current) - kPageRows;
}

}  // namespace qov::filelist
