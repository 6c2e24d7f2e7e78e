// Running the program of a "D" entry: the command line is completed against
// the current directory, the program runs in its own directory, and the
// shell's drive and directory are restored afterwards.
#pragma once

#include <string>
#include <string_view>

#include "menu/caller_info.h"
#include "menu/macros.h"

namespace qov::menu {

struct EntryRunPlan {
  std::string line;       // the completed command line, macros not yet expanded
  char drive = 'C';       // the drive made current for the run
  std::string directory;  // the directory changed to first; empty for none
  // How many characters at the line's start are the current directory put
  // in front of a relative target: a value, not the sysop's text, so it
  // never crowds out the command and its arguments and its blanks never
  // split a word.
  std::size_t prefix = 0;
};

// The longest line that is run, its values in place: as long as the
// longest path the system takes. A longer one is refused, never cut.
inline constexpr std::size_t kRunLineLimit = 4096;

// Completes a target against the current drive and directory ("C:\HOST"):
// a line with a drive or a leading separator stays as it is, any other is
// taken relative to the directory. The program's directory is everything
// before the last backslash of the line (a "/" counts inside the program
// word, where it is a separator, but not in the arguments, where it starts a
// switch), unless that is only the root after a drive.
EntryRunPlan PlanEntryRun(std::string_view target, char currentDrive,
                          std::string_view currentDirectory);

// The plan's line in its pieces: the directory put in front, then the
// sysop's target.
std::vector<LinePiece> PlannedPieces(const EntryRunPlan& plan);

// True when the line names a program file to run directly: ".COM" or ".EXE"
// anywhere in it, in any case. Any other line names a file that is run
// directly when it is executable and through the command interpreter when it
// is not.
bool RunsDirectly(std::string_view line);

// Runs the target with the caller's values in its macros, reporting what
// cannot be started; the drive and directory are the same afterwards. A
// target that uses "%DROPFILE" gets drop files (which name the host main
// directory) for the run.
void RunEntryProgram(std::string_view target, const CallerInfo& caller,
                     std::string_view hostMainDir);

}  // namespace qov::menu
