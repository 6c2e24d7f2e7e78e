// The search over every file area into the results file: one block per
// area with its header, the access outcome and the matching list lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "finder/access.h"
#include "finder/file_area.h"
#include "finder/mailbag.h"
#include "runtime/scratch_directory.h"
#include "runtime/search_pattern.h"

namespace qov::finder {

struct SearchSetup {
  const AreaTable* table = nullptr;
  Edition edition = Edition::Standard;
  std::uint16_t callerLevel = 0;
  std::string callerText;   // for member lists: "FIRST LAST"
  std::string hostMainDir;  // where the member lists are
  bool mailbagMode = false;
  bool excludeCd = false;
  bool colourMode = false;
  std::string areaLabel = "^X1File Area -";
  const runtime::ScratchDirectory* scratch = nullptr;  // holds the results file
  // Receives every results line as well, when set: the unattended run builds
  // its mailbag addition while it searches instead of reading the results
  // back.
  MailbagAddition* mailbagCopy = nullptr;
};

struct SearchOutcome {
  bool found = false;             // a line of some area matched
  bool broken = false;            // Ctrl-C cut the search short
  std::string missingMemberList;  // a member list that does not exist (fatal)
  std::string unwritable;         // the results file could not be written
};

// The block's header line: label, "^C0", the number in two columns, name.
std::string AreaHeaderLine(std::string_view label, const FileArea& area);

// The list file of an area: its own list path, else "XXXXXXXX.XXX" in its
// directory.
std::string AreaListPath(const FileArea& area);

// The caller's access to an area. A member list that does not exist is
// named in missingMemberList.
Access DecideAccess(const SearchSetup& setup, const FileArea& area, std::string& missingMemberList);

// Searches the areas into a new results file, writing the progress line
// and a dot per area to the caller.
SearchOutcome RunSearch(const SearchSetup& setup, const runtime::SearchPattern& pattern);

}  // namespace qov::finder
