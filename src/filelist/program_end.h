// How the compiler ends: the local screen cleared to light grey on black,
// a message (if any) at its top left, exit code 0. The message is also
// written to the console once the terminal is given back, so the sysop
// still reads it after the full screen has gone.
#pragma once

#include <string_view>

namespace qov::filelist {

// Takes the local screen; from now on an end clears it first.
void StartLocalScreen();

[[noreturn]] void EndProgram(std::string_view message = {});

}  // namespace qov::filelist
