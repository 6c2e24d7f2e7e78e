// What batch files, cron and scripts see of a program: its exit status, why
// a run failed, and the --help and --version every program answers.
//
// A run that could not do its job (a file it needs missing or unwritable, a
// rewrite that failed, a bad command line) ends with a non-zero status. Its
// message goes to standard output as the program always writes it and, when
// standard output is not a terminal (cron, a pipe, a log file), also to
// standard error, "qovlast3: Unable to find C:\BBS\HOST.LOG", so that cron
// mails it and a script can tell it from the program's normal output.
#pragma once

#include <string_view>

namespace qov::platform {

// Exit statuses of the batch programs.
inline constexpr int kExitDone = 0;         // the job is done
inline constexpr int kExitFailed = 1;       // the job could not be done
inline constexpr int kExitBadCommand = 2;   // the command line was refused

// The suite's own version, which --version shows beside the program's:
// "QOV suite 1.0".
extern const std::string_view kSuiteVersion;

struct ProgramInfo {
  std::string_view name;     // as it is run: "qovlast3"
  std::string_view version;  // as it names itself: "QOVLAST3 v3.56"
  std::string_view help;     // the --help text, lines ended by "\n"
};

// Answers "--help" or "--version" as the only argument on standard output
// and ends the program with status 0; any other command line is left to the
// program. Also names the program for ReportFailure.
void HandleStandardOptions(int argc, char** argv, const ProgramInfo& info);

// The program name that messages on standard error begin with.
void SetProgramName(std::string_view name);

// Writes "name: message" on standard error when standard output is not a
// terminal (once a run, also when called again), on one line: line ends
// with the blanks around them become one blank, and none is left at the
// ends.
void ReportFailure(std::string_view message);

// ReportFailure, then the program's normal end with the status.
[[noreturn]] void FailRun(std::string_view message, int status = kExitFailed);

}  // namespace qov::platform
