// Starting a door from a "D" entry. The caller's values reach the child only
// as argument words: a program gets them directly, a script through the
// command interpreter as interpreter, script and words, so no shell ever
// parses a name a caller typed.
#include <optional>

#include "menu/drop_files.h"
#include "menu/macros.h"
#include "menu/run_entry.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::menu {
namespace {

// The interpreter's command tail is "/C " and the line, cut to the line's
// room in all.
bool Start(const std::string& line, std::size_t width) {
  CommandSplit command = SplitCommand(line);
  if (RunsDirectly(line)) {
    return platform::RunProgram(command.program, platform::TailWords(command.tail)).has_value();
  }
  if (!platform::FileExists(command.program)) return false;
  // An executable file is a program of its own: a native door needs no
  // ".EXE" in its name, and the interpreter could not read it anyway.
  if (platform::FindProgram(command.program)) {
    return platform::RunProgram(command.program, platform::TailWords(command.tail)).has_value();
  }
  CommandSplit limited = SplitCommand(std::string_view(line).substr(0, width - 3));
  return platform::RunScript(command.program, platform::TailWords(limited.tail)).has_value();
}

}  // namespace

void RunEntryProgram(std::string_view target, const CallerInfo& caller,
                     std::string_view hostMainDir) {
  char drive = platform::CurrentDrive();
  std::string directory = platform::CurrentDirectory();
  EntryRunPlan plan = PlanEntryRun(target, drive, directory);

  // The drop files go into the shell's own directory (the node's), before
  // anything moves; they are removed when dropFiles goes, after the run.
  std::optional<EntryDropFiles> dropFiles;
  std::string dropFilePath;
  if (UsesDropFile(plan.line)) {
    dropFiles.emplace(directory);
    if (!dropFiles->Write(DropFileValuesOf(caller, hostMainDir))) {
      runtime::SystemError("Unable to write ", dropFiles->failedPath(), false);
      runtime::LineEnd();
      return;
    }
    dropFilePath = dropFiles->door32Path();
  }

  // A directory that cannot be changed to leaves the program in the
  // current one, without a message.
  if (!plan.directory.empty()) platform::ChangeDirectory(plan.directory);
  platform::SetCurrentDrive(plan.drive);

  runtime::WriteCoded("^C0^J^M^L");
  std::string line = ExpandMacros(plan.line, caller, plan.width, dropFilePath);
  bool started = Start(line, plan.width);

  // Back home before any message, so that the error log is written where
  // the host main directory names it even when that is a relative name.
  platform::SetCurrentDrive(drive);
  platform::ChangeDirectory(directory);
  if (!started) runtime::SystemError("Unable to run", line, false);
  runtime::LineEnd();
}

}  // namespace qov::menu
