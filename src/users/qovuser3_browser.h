// The user browser: one record at a time on a scrolling console, one line
// per command. The file position always stands just behind the record on
// display, which is written back in place by every command that leaves it;
// changes stay in the record buffer until then. A removal rewrites the file
// crash-safely and is on disk before the next key is read.
#pragma once

#include <string>

#include "users/qovuser3_rewrite.h"

namespace qov::users {

struct BrowseOptions {
  bool lineCommands = false;  // commands typed as lines instead of single keys
  std::string startName;      // empty: the first record
  RemovalFollowUp followUp;   // after a kill, for the name removed
};

// Browses the user file (known to open and to be longer than 0 bytes) and
// ends the program.
[[noreturn]] void RunBrowser(const std::string& userFilePath, const BrowseOptions& options);

}  // namespace qov::users
