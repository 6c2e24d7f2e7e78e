// Files of the file areas for the transfer door: the files a typed name
// stands for, with the finder's own access decision for each area, and an
// upload's way into its area and the area's file list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "finder/file_search.h"

namespace qov::transfer {

struct AreaFile {
  std::string path;  // DOS path as the area gives it
  std::string name;  // as in the directory
  std::uint64_t size = 0;
};

enum class Refusal {
  None,
  OutsideAreas,  // the name has a directory part, a drive or ".."
  NotFound,      // in no area the caller may know of
  LowLevel,      // only in areas whose level is above the caller's
  MembersOnly,
  Restricted,
};

struct DownloadLookup {
  std::vector<AreaFile> files;   // the files the caller may download
  Refusal refusal = Refusal::None;  // why there are none
  std::string missingMemberList;    // a member list that does not exist (fatal)
};

// The files in the areas' directories that a typed name (wildcards "*" and
// "?") matches and the caller may download. A name found in an area the
// caller may not download from is refused with that area's reason, unless
// an area he may download from has files of that name too.
DownloadLookup FindDownload(const finder::SearchSetup& setup, std::string_view typed);

// The caller's description as it goes into a file list: control bytes as
// "_", every caret doubled so no code of it acts, within the list's 58
// characters.
std::string InertDescription(std::string_view typed);

enum class PlaceResult { Placed, NameTaken, Failed };

// Moves a received file into the area under its name and appends its line
// (name, size, new mark, description, in the list's own colours) to the
// area's list in one write under the list's lock. When the name is taken,
// also by another caller at the same moment, nothing is moved; when the list
// cannot be written, the file is taken out of the area again.
PlaceResult PlaceUpload(const finder::FileArea& area, std::string_view stagedPath,
                        std::string_view name, std::uint64_t size, std::string_view description);

}  // namespace qov::transfer
