// QOVUSER3's command line: only the first argument's first two characters
// choose the mode; otherwise all the words make the name to start at.
#pragma once

#include <string>
#include <vector>

namespace qov::users {

enum class ToolMode { Browse, Usage, Purge };

struct ToolCommand {
  ToolMode mode = ToolMode::Browse;
  bool lineCommands = false;   // "HN": commands are typed as lines
  std::string startName;       // browse from the first name holding it
  std::string purgeSwitch;     // the whole first argument
};

ToolCommand ParseToolCommand(const std::vector<std::string>& words);

// The usage text, every line ended.
std::string ToolUsage();

}  // namespace qov::users
