// Browsing one area: which messages are shown, moving between them, the
// filters, the conversation links, the end-of-list question and the change
// of area.
#pragma once

#include <cstdint>

#include "messages/tool_state.h"

namespace qov::messages {

// Where the browser goes after a command.
struct Move {
  enum class Kind { Stay, Step, Leave };
  Kind kind = Kind::Stay;
  std::int64_t from = 0;  // the first message number to try
  Direction direction = Direction::Forward;

  static Move Stay() { return {}; }
  static Move Leave() { return {Kind::Leave, 0, Direction::Forward}; }
  static Move To(std::int64_t from, Direction direction) { return {Kind::Step, from, direction}; }
};

// Stores the changed copy of the current header over its record. When that
// fails the sysop is told and the copy goes back to what is stored.
void WriteBack(Tool& tool);
// False, after telling the sysop, when the index was opened read-only and
// so nothing in it can change.
bool IndexWritable(Tool& tool);
// Whether a header is shown under the mode, the filter and the purge rules.
bool IsShown(const Tool& tool, const HeaderRecord& header);
// Shows the area's messages until the sysop leaves the area.
void BrowseArea(Tool& tool);

enum class AreaChoice { Chosen, Same, Finish };
// After an area was left (multi-area mode): the next area, the same one
// again, or the end of the run.
AreaChoice ChooseNextArea(Tool& tool);

// The field a filter compares, of a header.
const std::string& FilterField(const HeaderRecord& header, Filter filter);

}  // namespace qov::messages
