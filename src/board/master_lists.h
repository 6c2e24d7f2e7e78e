// The viewer's two master lists, which every caller may read: the list of
// each area open to all (level 0, no member list) under the area's name, and
// the lines of those lists that mark a new file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "finder/file_area.h"

namespace qov::board {

inline constexpr char kAllFilesName[] = "ALLFILES.TXT";
inline constexpr char kNewFilesName[] = "NEWFILES.TXT";

// True for an area every caller may see the files of.
bool OpenToAll(const finder::FileArea& area);

struct MasterLists {
  std::string allFiles;
  std::string newFiles;
};

// The lists from the areas and each area's list text (an empty text for an
// area without a list).
MasterLists BuildMasterLists(const std::vector<finder::FileArea>& areas,
                             const std::vector<std::string>& listTexts);

// Writes both lists into outDir from the board's areas; false with the
// reason when a file cannot be read or written.
bool WriteMasterLists(std::string_view hostMainDir, std::string_view outDir, std::string* error);

}  // namespace qov::board
