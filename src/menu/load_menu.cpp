// The file side of menu loading: opening the file, the outside facts the
// parser asks for, and the sysop's messages for what is wrong.
#include "menu/shell_state.h"
#include "menu/sub_sysop.h"
#include "platform/files.h"
#include "platform/text_lines.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::menu {

// Replaces state.menu by an empty menu before anything can fail, so no entries of the previous
// menu survive a missing file. After a parse fault state.menu may hold the entries read up to
// then, so callers must go by the result.
bool LoadMenu(const std::string& fileName, ShellState& state) {
  MenuGlobals& globals = state.globals;
  state.menu = Menu{};
  platform::LineReader reader(fileName, kMenuLineWidth);
  if (!platform::FileExists(fileName) || !reader.isOpen()) {
    runtime::SystemError("Unable to find", fileName, globals.startMenuLoad);
    return false;
  }

  MenuHooks hooks;
  hooks.loadColourSchemes = [](const std::string& dir) {
    runtime::LoadColourSchemes(dir);
    runtime::SetErrorLogDirectory(dir);
  };
  hooks.readKeyTemplate = [](const std::string& dir, std::string& keyTemplate) {
    runtime::ReadKeyTemplate(dir, keyTemplate);
  };
  hooks.isSubSysop = [&state](const std::string& listFile) {
    return IsSubSysop(listFile, state.caller);
  };
  // No stamp for a missing file leaves its "U" entry unmarked instead of failing the load.
  hooks.fileStamp = [](const std::string& file) -> std::optional<platform::FileStamp> {
    if (!platform::FileExists(file)) return std::nullopt;
    return platform::GetFileStamp(file);
  };

  MenuParse parse = ParseMenu([&reader](std::string& line) { return reader.Next(line); },
                              state.caller, globals, hooks, state.menu);
  // Checked before the fault because both can occur: if the only "X" is the 18th entry, it is
  // ignored and the menu also lacks an exit.
  if (parse.ignoredEntries > 0) {
    // The menu still serves its first 17 entries; the sysop learns of the rest.
    runtime::SystemError("Too many entries in", fileName, false);
  }
  switch (parse.fault) {
    case MenuFault::None: return true;
    // ParseMenu clears startMenuLoad only after reading all entries, so here it still tells
    // whether this was the start menu.
    case MenuFault::InvalidEntryType:
      runtime::SystemError("Invalid entry type in", fileName, globals.startMenuLoad);
      return false;
    case MenuFault::NoHostMain:
      runtime::SystemError("'HOSTMAIN:' entry required in ", fileName, true);
      return false;
    // By now startMenuLoad is already cleared, even for the start menu.
    case MenuFault::NoExitEntry:
      runtime::SystemError("One entry must be an 'X' type.", "", false);
      return false;
    case MenuFault::NoExitOrBackEntry:
      runtime::SystemError("One entry must be an 'X' or a 'B' type.", "", false);
      return false;
  }
  return false;
}

}  // namespace qov::menu
