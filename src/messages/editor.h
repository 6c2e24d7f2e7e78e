// Typed names and the external message editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "messages/tool_state.h"

namespace qov::messages {

// A typed author's name in the base's form: upper case, trimmed, first gap
// one blank; "SYSOP" in any case becomes the sysop's name.
std::string NormaliseName(const Tool& tool, std::string_view text);

// Edits an addressee in the pop-up box and checks it: upper case, trimmed,
// first gap one blank; refused when empty, when the sysop's name begins
// with it or when it begins with "SYSOP"; then CheckAddressee. False when
// cancelled or refused (name is then left as it was).
bool EditAddressee(Tool& tool, std::string& name);

// The editor program named by the settings exists (on a caller's line the
// suite's own line editor, which always does).
bool EditorExists(const Tool& tool);
// Runs the editor on a text file; the notice when it cannot start. On a
// caller's line the EDITOR: setting is not run: the text is edited with the
// suite's line editor on the caller's terminal.
void RunEditor(Tool& tool, std::string_view textPath);
// The steps around an edit: the index closed, the text made to exist, the
// editor run, the menus drawn again and the index opened again.
void RunEditorOnText(Tool& tool, std::uint16_t textNumber);

}  // namespace qov::messages
