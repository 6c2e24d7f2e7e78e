#include "menu/run_entry.h"

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace qov::menu {

EntryRunPlan PlanEntryRun(std::string_view target, char currentDrive,
                          std::string_view currentDirectory) {
  EntryRunPlan plan;
  plan.drive = currentDrive;
  if (target.size() >= 2 && target[1] == ':') {
    plan.drive = platform::AsciiUpper(target[0]);
    plan.line = std::string(target);
  } else if (!target.empty() && platform::IsPathSeparator(target[0])) {
    plan.line = std::string(target);
  } else {
    std::string dir = platform::WithTrailingBackslash(currentDirectory);
    plan.line = dir + std::string(target);
    plan.width += dir.size();
  }

  std::size_t last = plan.line.rfind('\\');
  std::size_t programEnd = plan.line.find(' ');
  std::size_t slash = plan.line.substr(0, programEnd).rfind('/');
  if (slash != std::string::npos && (last == std::string::npos || slash > last)) last = slash;
  if (last != std::string::npos && last > 2) plan.directory = plan.line.substr(0, last);
  return plan;
}

CommandSplit SplitCommand(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {std::string(line), ""};
  return {std::string(line.substr(0, blank)), std::string(line.substr(blank + 1))};
}

bool RunsDirectly(std::string_view line) {
  std::string upper = platform::AsciiUpper(line);
  return upper.find(".COM") != std::string::npos || upper.find(".EXE") != std::string::npos;
}

}  // namespace qov::menu
