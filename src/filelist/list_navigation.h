// Moving the cursor through the shown entries, a page of 20 at a time.
//
// Down and Up wrap within the page they are on; only PgUp, PgDn, Home and
// End change the page. Every move works on an empty list too and then
// stays at entry 0.
#pragma once

#include <cstddef>

namespace qov::filelist {

inline constexpr std::size_t kPageRows = 20;

inline std::size_t PageOf(std::size_t entry) { return entry / kPageRows; }
inline std::size_t PageStart(std::size_t entry) { return PageOf(entry) * kPageRows; }

// The entry after `current`; from the page's last row or the last entry,
// the first entry of the same page.
std::size_t NextEntry(std::size_t current, std::size_t count);
// The entry before `current`; from the page's first row, the last entry of
// the same page.
std::size_t PreviousEntry(std::size_t current, std::size_t count);
// The first entry of the next page, or `current` on the last page.
std::size_t NextPage(std::size_t current, std::size_t count);
// The first entry of the previous page, or `current` on the first page.
std::size_t PreviousPage(std::size_t current);
// The last entry (0 for an empty list).
std::size_t LastEntry(std::size_t count);

}  // namespace qov::filelist
