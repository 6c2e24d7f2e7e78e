// The callers' message door: the areas a caller may read, reading new
// messages and any other, threads and searches, and writing new messages
// and replies with the suite's own line editor, on the base the sysop's
// message tool keeps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messages/reader_areas.h"

namespace qov::messages {

// Runs the door for the command words; returns when the door ends.
void RunReader(const std::vector<std::string>& words);

}  // namespace qov::messages
