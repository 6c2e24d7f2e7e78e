// The selection loop of one menu level.
#include "menu/run_entry.h"
#include "menu/shell_state.h"
#include "runtime/system_error.h"

namespace qov::menu {
namespace {

// The first entry, in file order, that is shown and has the key.
const MenuEntry* EntryFor(const Menu& menu, char key) {
  for (const MenuEntry& entry : menu.entries) {
    if (entry.state != EntryState::Hidden && entry.key == key) return &entry;
  }
  return nullptr;
}

}  // namespace

void RunMenu(const std::string& fileName, ShellState& state) {
  MenuGlobals& globals = state.globals;
  if (globals.menuDepth > kMaxMenuDepth) {
    runtime::SystemError("Too many menu levels at", fileName, false);
    return;
  }
  if (!LoadMenu(fileName, state)) return;
  for (;;) {
    DrawMenu(state);
    char key = ReadSelection(state.menu, state.caller.hotKeyMode);
    const MenuEntry* chosen = EntryFor(state.menu, key);
    if (!chosen) continue;
    // The entry is copied: a sub-menu replaces the menu it lives in.
    MenuEntry entry = *chosen;
    switch (entry.type) {
      case 'S':
        ShowFile(entry.target);
        break;
      case 'D':
        RunEntryProgram(entry.target, state.caller, state.globals.hostMainDir);
        break;
      case 'M':
        ++globals.menuDepth;
        RunMenu(entry.target, state);
        --globals.menuDepth;
        if (globals.menuDepth != 0 && globals.backToTop) return;
        if (globals.menuDepth == 0) globals.backToTop = false;
        // A menu that can no longer be read is left like one that failed
        // to load: its table would be only partly filled.
        if (!LoadMenu(fileName, state)) return;
        break;
      case 'B':
        globals.backToTop = true;
        return;
      case 'X':
        return;
    }
  }
}

}  // namespace qov::menu
