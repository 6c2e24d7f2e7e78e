// The suite's own line editor for texts a caller writes or a remote sysop
// changes: the text is a vector of lines, edited in place on the caller's
// terminal through the program's ColourOutput and caller input. It runs no
// other program and opens no file; what the caller types is data, so no
// control byte ever reaches a line.
//
// The caller types lines one after another; a line holding only "/" brings
// the command prompt:
//   A  go on writing after the last line      I  insert before a line
//   L  list the text with line numbers        D  delete a line
//   E  type a line again                      S  save and end
//   Q  end without saving (after a question)  ?  the commands
// The caller of EditLines writes the lines back (or not) as the result says.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qov::runtime {

enum class LineEditResult { Saved, Aborted };

struct LineEditorLimits {
  std::size_t width = 79;      // characters in a typed line (at most 129)
  std::size_t maxLines = 400;  // lines in the text
};

// Edits the lines in place. On Aborted the lines are as they were given.
LineEditResult EditLines(std::vector<std::string>& lines, const LineEditorLimits& limits = {});

}  // namespace qov::runtime
