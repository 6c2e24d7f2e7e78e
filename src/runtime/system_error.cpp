// SystemError: the message on the caller's screen, one line appended to
// "SYSTEM.ERR" with a single write (so lines of two nodes never
// interleave), then RETURN.
#include "runtime/system_error.h"

#include <cstdio>

#include "platform/ascii.h"
#include "platform/batch_run.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"

namespace qov::runtime {

SystemErrorState& ErrorLog() {
  static SystemErrorState state;
  return state;
}

void SetSystemErrorStyle(SystemErrorStyle style) { ErrorLog().style = std::move(style); }
void SetErrorLogDirectory(std::string_view hostMainDir) {
  ErrorLog().hostMainDir = std::string(hostMainDir);
}
void SetErrorLogging(bool logging) { ErrorLog().logging = logging; }
void SetFatalErrorStatus(int status) { ErrorLog().fatalStatus = status; }

std::string FormatDate() {
  platform::Date d = platform::Today();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", d.day % 100, d.month % 100, d.year % 100);
  return buf;
}

std::string SystemErrorLine(std::string_view programName, std::string_view date,
                            std::string_view text, std::string_view object) {
  std::string line(programName);
  line += ' ';
  line += date;
  line += ' ';
  line += text;
  line += ' ';
  line += platform::AsciiUpper(object);
  line += "\r\n";
  return line;
}

// The object is a file name or a command line, which may hold what a caller
// typed: it is shown as it stands, never as codes. The log line is written
// before the wait, so a caller who hangs up at the notice leaves it too.
void SystemError(std::string_view text, std::string_view object, bool fatal) {
  const SystemErrorState& state = ErrorLog();
  const SystemErrorStyle& style = state.style;
  std::string upper = platform::AsciiUpper(object);
  LineEnd();
  WriteCoded(style.colour + "SYSTEM ERROR: " + std::string(text) + " " + Literal(upper) +
             style.afterHead);
  LineEnd();
  if (state.logging) {
    WriteCoded(style.colour + "Please notify Sysop. Press Return to continue." +
               style.afterNotify);
    std::string path = state.hostMainDir + "SYSTEM.ERR";
    platform::File log = platform::OpenFile(path, platform::OpenMode::Append);
    // A log that cannot be written is not reported: the caller sees the
    // message already.
    if (log) (void)log.Write(SystemErrorLine(style.programName, FormatDate(), text, object));
  }
  while (ReadPlainKey() != '\r') {
  }
  LineEnd();
  if (!fatal) return;
  if (state.fatalStatus != 0) platform::FailRun(std::string(text) + " " + upper, state.fatalStatus);
  platform::ExitProgram(0);
}

}  // namespace qov::runtime
