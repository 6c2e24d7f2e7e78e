// The check of a board: every configuration and menu it has is read, and
// every file, directory, door and text they name is looked for. Each one
// that is missing or cannot be read is a finding, with the line or key
// that names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qov::board {

struct Finding {
  std::string where;   // "QOVENTR3.MNU line 8 (key F)", "doors/QOVFIND3.CNF HELP:"
  std::string what;    // "missing", "unreadable", "not a directory", ...
  std::string name;    // the file or directory as it is named
};

struct CheckReport {
  std::vector<Finding> findings;
  int looked = 0;      // files and directories looked for
};

// Checks the board whose front door reads configFile ("QOVNODE.CNF"); the
// shell's files are looked for from the board directory, as the shell runs
// there. The process's current directory is the same afterwards.
CheckReport CheckBoard(const std::string& configFile);

// One finding as a line for the sysop.
std::string FindingLine(const Finding& f);

}  // namespace qov::board
