// The few console steps QOVUSER3's screens are made of: writing, clearing
// the line the cursor is on, and waiting for keys.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace qov::users {

// Back to the start of the line, 79 blanks, back to the start again.
inline constexpr std::string_view kClearLine =
    "\r                                                                               \r";

void Say(std::string_view text);

// Waits for a key and forgets it.
void WaitAnyKey();
// Waits for one of the given keys (letters in either case), ignoring all
// others; returns it in upper case.
char WaitForKey(std::string_view accepted);

}  // namespace qov::users
