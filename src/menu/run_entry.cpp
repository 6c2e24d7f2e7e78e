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

// The program word and its arguments.
struct Command {
  std::string program;
  std::vector<std::string> args;
};

Command CommandOf(const ExpandedLine& line) {
  std::vector<std::string> words = line.words();
  if (words.empty()) return {};
  return {words.front(), std::vector<std::string>(words.begin() + 1, words.end())};
}

// The interpreter's command tail is "/C " and the line: the sysop's text is
// cut to the line's room less those three characters.
bool Start(const std::vector<LinePiece>& pieces, const CallerInfo& caller, std::string_view dropFile) {
  ExpandedLine line = ExpandLine(pieces, caller, kCommandLineWidth, dropFile);
  Command command = CommandOf(line);
  if (command.program.empty()) return false;
  if (RunsDirectly(line.text())) return platform::RunProgram(command.program, command.args).has_value();
  if (!platform::FileExists(command.program)) return false;
  // An executable file is a program of its own: a native door needs no
  // ".EXE" in its name, and the interpreter could not read it anyway.
  if (platform::FindProgram(command.program)) {
    return platform::RunProgram(command.program, command.args).has_value();
  }
  Command limited = CommandOf(ExpandLine(pieces, caller, kCommandLineWidth - 3, dropFile));
  return platform::RunScript(command.program, limited.args).has_value();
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
  std::vector<LinePiece> pieces = PlannedPieces(plan);
  std::string line = ExpandLine(pieces, caller, kCommandLineWidth, dropFilePath).text();
  // A line too long to run is refused whole: cutting it could cut a path.
  bool tooLong = line.size() > kRunLineLimit;
  bool started = !tooLong && Start(pieces, caller, dropFilePath);

  // Back home before any message, so that the error log is written where
  // the host main directory names it even when that is a relative name.
  platform::SetCurrentDrive(drive);
  platform::ChangeDirectory(directory);
  if (tooLong) {
    runtime::SystemError("Command line too long to run:", line.substr(0, kCommandLineWidth), false);
  } else if (!started) {
    runtime::SystemError("Unable to run", line, false);
  }
  runtime::LineEnd();
}

}  // namespace qov::menu
