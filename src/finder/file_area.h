// The board's file areas as the finder holds them: one table, loaded once,
// "FILES.HST" areas first and then the areas of every CD-ROM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qov::finder {

inline constexpr std::size_t kMaxAreas = 100;
inline constexpr std::size_t kAreaTextWidth = 129;
inline constexpr std::size_t kMemberListWidth = 41;

struct FileArea {
  std::string areaDir;
  std::uint16_t minLevel = 0;
  std::string listPath;    // CD-ROM areas only; empty means the list in areaDir
  std::string areaName;
  std::string memberList;  // member-list edition only; empty: open to all
  std::uint16_t areaNumber = 0;
};

struct AreaTable {
  std::vector<FileArea> areas;  // at most kMaxAreas
  // Position of the first CD-ROM area; areas.size() when there is none.
  std::size_t firstCdArea = 0;
};

}  // namespace qov::finder
