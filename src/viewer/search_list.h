// Searching one entry's file into the viewer's results file.
#pragma once

#include <string_view>

#include "runtime/scratch_directory.h"
#include "runtime/search_pattern.h"

namespace qov::viewer {

// Copies the matching lines of a file into the results file with the
// waiting line and progress dots on the screen. A missing file is reported
// as a system error that lets the door go on. True when a line matched.
bool SearchList(std::string_view fileName, const runtime::SearchPattern& pattern,
                const runtime::ScratchDirectory& scratch);

}  // namespace qov::viewer
