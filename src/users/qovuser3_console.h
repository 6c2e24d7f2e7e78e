// The few console steps QOVUSER3's screens are made of: writing, clearing
// the line the cursor is on, and waiting for keys.
#pragma once

#include <string>
#include <string_view>

namespace qov::users {

// Back to the start of the line, 79 blanks, back to the start again.
inline constexpr std::string_view kClearLine =
    "\r                                                                               \r";

void Say(std::string_view text);

struct ToolKey {
  int code = 0;          // the byte, or the scan code of an extended key
  bool extended = false;
};

// One key without echo; Ctrl-C ends the program.
ToolKey ReadToolKey();
// Waits for a key and forgets it.
void WaitAnyKey();
// Waits for one of the given keys (letters in either case), ignoring all
// others; returns it in upper case.
char WaitForKey(std::string_view accepted);

}  // namespace qov::users
