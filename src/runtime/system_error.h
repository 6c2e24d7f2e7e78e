// The system error log "SYSTEM.ERR": problems the sysop must fix are shown to
// the caller, who presses RETURN, and appended as one line to the log in the
// host main directory.
#pragma once

#include <string>
#include <string_view>

namespace qov::runtime {

// The program's texts around a system error.
struct SystemErrorStyle {
  std::string programName;         // "QOVFIND3"
  std::string colour = "^X1";      // the colour code of both lines ("^X4": the file finder)
  std::string afterHead;           // written after the object ("^C0": the converter)
  std::string afterNotify = "^C0"; // written after the notify line (empty: the file viewer)
};

struct SystemErrorState {
  SystemErrorStyle style;
  std::string hostMainDir;  // with its backslash; empty: the current directory
  // False until the log may be written (the converter before it has its
  // host main directory): then only the first line is shown.
  bool logging = true;
  // The exit status a fatal error ends the program with: 0 for the doors, as
  // hosts expect; non-zero for a run from a batch file (the converter's
  // convert mode), which then also says why on standard error.
  int fatalStatus = 0;
};

// The program's error state.
SystemErrorState& ErrorLog();
void SetSystemErrorStyle(SystemErrorStyle style);
void SetErrorLogDirectory(std::string_view hostMainDir);
void SetErrorLogging(bool logging);
void SetFatalErrorStatus(int status);

// Today's date as DD-MM-YY.
std::string FormatDate();

// One log line with its CR LF: program, date, text, object in upper case.
std::string SystemErrorLine(std::string_view programName, std::string_view date,
                            std::string_view text, std::string_view object);

// Shows the error (the object as it stands, never as codes), appends the
// log line, waits for RETURN and, when fatal, ends the program (with the
// state's fatalStatus).
void SystemError(std::string_view text, std::string_view object, bool fatal);

}  // namespace qov::runtime
