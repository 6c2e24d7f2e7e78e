// Ending a program on one path: handlers registered here (scratch
// directories, the terminal mode, the local screen) run newest first,
// whether the program ends normally, on a signal or because the caller hung
// up.
#pragma once

#include <functional>

namespace qov::platform {

int AddExitHandler(std::function<void()> handler);
void RemoveExitHandler(int id);
// Runs the handlers, flushes the console and ends the process.
[[noreturn]] void ExitProgram(int code);
// True once ExitProgram has begun: a hang-up noticed by the clean-up's own
// output must not start a second, shorter exit.
bool ExitInProgress();

// Hooks run just before a child program starts and right after it ends
// (flush output, leave and re-enter raw mode or the full screen).
int AddChildHooks(std::function<void()> before, std::function<void()> after);
void RemoveChildHooks(int id);
void RunBeforeChild();
void RunAfterChild();

}  // namespace qov::platform
