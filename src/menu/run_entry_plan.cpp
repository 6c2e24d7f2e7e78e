/*
 * Works out from text alone which line a door entry runs, which drive and directory to make
 * current first, and whether the program starts without the interpreter. PlanEntryRun notes in
 * prefix how long the directory put in front is, and PlannedPieces splits the line at that same
 * point.
 */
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
    plan.prefix = dir.size();
  }

  std::size_t last = plan.line.rfind('\\');
  // The program word ends at the first blank of the sysop's text; the
  // directory in front may hold blanks of its own.
  std::size_t programEnd = plan.line.find(' ', plan.prefix);
  // Without a blank programEnd is npos, and substr then takes the whole line.
  std::size_t slash = plan.line.substr(0, programEnd).rfind('/');
  if (slash != std::string::npos && (last == std::string::npos || slash > last)) last = slash;
  // In "C:\X.EXE" the last backslash is at 2, the root, so no directory is set;
  // "C:\DOORS\FIND.EXE" has it at 8 and gives "C:\DOORS".
  if (last != std::string::npos && last > 2) plan.directory = plan.line.substr(0, last);
  return plan;
}

std::vector<LinePiece> PlannedPieces(const EntryRunPlan& plan) {
  std::vector<LinePiece> pieces;
  if (plan.prefix > 0) pieces.push_back({plan.line.substr(0, plan.prefix), true});
  pieces.push_back({plan.line.substr(plan.prefix), false});
  return pieces;
}

bool RunsDirectly(std::string_view line) {
  std::string upper = platform::AsciiUpper(line);
  return upper.find(".COM") != std::string::npos || upper.find(".EXE") != std::string::npos;
}

}  // namespace qov::menu
