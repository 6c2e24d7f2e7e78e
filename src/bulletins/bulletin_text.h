// Small text operations shared by the two bulletin programs: ASCII case,
// blank trimming and the replacement of template macros.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qov::bulletins {

std::string UpperAscii(std::string_view text);
// True when text begins with prefix, letters compared without regard to case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// Blanks (only the blank character) removed at both ends.
std::string_view TrimBlanks(std::string_view text);

// Text from the call log made inert for the board's other callers: control
// bytes become "_" and every caret is doubled, so the bulletin shows the
// text as it stands and no code of it acts on a caller's terminal.
std::string InertText(std::string_view text);

struct Macro {
  std::string_view name;   // "%FIRST"
  std::string_view value;
};

enum class MacroReach {
  FirstOnly,  // only the first place of each macro in a line
  Every,      // every place
};

// Replaces the macros of a template line, found without regard to case and
// tried in the order given. Only the template's own text is searched: an
// inserted value (a caller's name, say) is never searched for macros again.
std::string ReplaceMacros(std::string_view line, std::span<const Macro> macros,
                          MacroReach reach);

}  // namespace qov::bulletins
