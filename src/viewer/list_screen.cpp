/*
 * Draws the list through the shared colour output: heading, underline, then labels numbered from 1
 * until the entries, a break or an empty description ends them.
 */
#include "viewer/list_screen.h"

#include <string>

#include "runtime/caller_input.h"
#include "runtime/colour_output.h"

namespace qov::viewer {

void ShowList(const ViewerConfig& config) {
  runtime::ColourOutput& out = runtime::Colour();
  out.LineEnd();
  // ^X3 is only the default; a heading with a code of its own is written as it stands.
  out.WriteCoded((runtime::HasColourCode(config.heading) ? "" : "^X3") + config.heading);
  out.LineEnd();
  // The underline is as long as the heading's visible text.
  char rule = out.colourMode ? static_cast<char>(196) : '-';
  for (unsigned i = out.visibleCount; i > 0; --i) out.PutChar(rule);
  if (out.colourMode) out.ResetColour();
  out.LineEnd();
  out.LineEnd();

  runtime::SetBreakFlag(false);
  for (std::size_t i = 0; i < config.entries.size() && i < kMaxEntries; ++i) {
    const ViewEntry& entry = config.entries[i];
    if (entry.description.empty() || runtime::BreakFlag()) break;
    unsigned n = static_cast<unsigned>(i + 1);
    // Two blanks before 1 to 9 and one before 10 to 16 let the labels end in the same column.
    for (std::size_t pad = n < 10 ? 2 : 1; pad > 0; --pad) out.PutChar(' ');
    out.WriteCoded(BuildLabel(config.keyTemplate, n));
    out.WriteCoded("^C0 - ");
    out.WriteCoded(entry.description);
    out.LineEnd();
    runtime::CheckBreak();
  }
  out.WriteCoded("^C0");
}

}  // namespace qov::viewer
