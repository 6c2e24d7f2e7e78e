// Running other programs. The command tail reaches the child as argument
// words; no shell ever parses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::platform {

// The argument words of a command tail: split at blanks only, every other
// character kept exactly as typed (commas and quotes included).
std::vector<std::string> TailWords(std::string_view tail);

// The native file a DOS program name runs: the file itself when it exists and
// is executable; for a name ending in ".EXE" or ".COM" otherwise the
// executable of the same name without the extension.
std::optional<std::string> FindProgram(std::string_view dosProgram);

// Runs a program file with argument words and waits for it. Empty when it
// could not be started; otherwise its exit status.
// On a hang-up meanwhile the child gets SIGHUP and, hangupGraceMs later,
// SIGKILL.
std::optional<int> RunProgram(std::string_view dosProgram,
                              const std::vector<std::string>& args, int hangupGraceMs = 1000);

// Runs a program file as RunProgram does, its input a pipe that this
// program fills from its own: the program writes to this program's output
// (a terminal) itself, but what it does to its input's terminal as it ends
// (a flush that throws away whatever the line has not taken yet, a mode
// set back) finds no terminal there. The terminal is raw meanwhile.
std::optional<int> RunProgramOnInputPipe(std::string_view dosProgram,
                                         const std::vector<std::string>& args,
                                         int hangupGraceMs = 1000);

// True while a process of that id exists (also one of another user).
bool ProcessExists(long processId);

// True on a caller's line: the front door sets QOV_NODE for every call.
// Whatever would run a program of the sysop's choice, or a shell, is
// refused there.
bool OnCallersLine();
// The board of a call, which is all a caller's line may write in: the
// directory QOV_BOARD_DIR names (the front door sets it), else the current
// directory.
std::string CallersBoardDirectory();

// The command interpreter: COMSPEC, or /bin/sh when it is not set.
std::string CommandInterpreter();

// Runs a script through the command interpreter, with the script and the
// words as separate arguments. Empty when it could not be started.
std::optional<int> RunScript(std::string_view dosScript,
                             const std::vector<std::string>& args);

}  // namespace qov::platform
