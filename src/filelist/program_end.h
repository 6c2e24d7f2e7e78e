// How the compiler ends: the local screen cleared to light grey on black,
// a message (if any) at its top left, and the exit status. The message is
// also written to the console once the terminal is given back, so the sysop
// still reads it after the full screen has gone; a failure (non-zero status)
// is said on standard error too when the output is no terminal.
#pragma once

#include <string_view>

namespace qov::filelist {

// Takes the local screen; from now on an end clears it first.
void StartLocalScreen();

[[noreturn]] void EndProgram(std::string_view message = {}, int status = 0);

}  // namespace qov::filelist
