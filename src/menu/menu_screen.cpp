// The menu as the caller sees it, and the choice of an entry.

#include <malloc.h>

#include "menu/key_label.h"
#include "menu/shell_state.h"
#include "platform/ascii.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"

namespace qov::menu {
namespace {

// A text with a colour of its own is written as it is; others get a default.
std::string WithColour(std::string_view fallback, const std::string& text) {
  if (runtime::HasColourCode(text)) return text;
  return std::string(fallback) + text;
}

}  // namespace

void DrawMenu(const ShellState& state) {
  const Menu& menu = state.menu;
  runtime::WriteCoded("^J^M^L^C0");
  runtime::WriteCoded(WithColour("^X3", menu.title));
  runtime::LineEnd();
  runtime::LineEnd();
  for (const MenuEntry& entry : menu.entries) {
    if (entry.state == EntryState::Hidden) continue;
    runtime::WriteCoded(KeyColumn(state.globals.keyTemplate, entry.key));
    runtime::WriteCoded("^C0 - ^C0");
    runtime::WriteCoded(WithColour("^X1", entry.text));
    if (entry.state == EntryState::Marked) {
      runtime::WriteCoded(state.caller.isNewUser ? "^X4^C5 * PLEASE READ *^C0"
                                                 : "^X4^C5 * NEW *^C0");
    }
    runtime::LineEnd();
  }
  runtime::LineEnd();
  runtime::WriteCoded("^C0");
  runtime::WriteCoded(WithColour("^X3", menu.prompt));
  runtime::WriteCoded(" ^C0");
}

char ReadSelection(const Menu& menu, bool hotKeyMode) {
  // The shell may wait here for hours, one on every node: what reading and
  // drawing the menu freed goes back to the system meanwhile.
  malloc_trim(0);
  for (;;) {
    char key = 0;
    if (hotKeyMode) {
      // Arrow and function keys are skipped whole: their scan codes would
      // otherwise read as letters (PgDn as "Q").
      key = platform::AsciiUpper(static_cast<char>(runtime::ReadPlainKey()));
    } else {
      std::string typed = runtime::ReadLine(1);
      if (!typed.empty()) key = platform::AsciiUpper(typed[0]);
    }
    bool accepted = key != 0 && key != ' ' && menu.keyList.find(key) != std::string::npos;
    if (accepted) {
      if (hotKeyMode) runtime::PutChar(key);
      runtime::WriteCoded("^C0");
      runtime::LineEnd();
      return key;
    }
    if (!hotKeyMode) {
      // Rub out the echo; after an empty input a blank first, so that
      // nothing moves.
      if (key == 0) runtime::WriteDirect(" ");
      runtime::WriteDirect("\b \b");
    }
  }
}

}  // namespace qov::menu
