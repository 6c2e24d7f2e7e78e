/*
 * Answers the two standard options and reports a failed run on standard error. The program name
 * and the reported flag share one function-local state, so the name has to be set before a failure
 * is reported, or its line has no prefix.
 */
#include "platform/batch_run.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/program_exit.h"

namespace qov::platform {

const std::string_view kSuiteVersion = "QOV suite " QOV_SUITE_VERSION;

namespace {

struct State {
  std::string name;
  bool reported = false;
};

State& Run() {
  static State s;
  return s;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A signal before any byte went out only means trying again; any other error drops the rest,
      // and the caller is not told.
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The message on one line: the line ends of a console text, with the
// blanks around them, become one blank.
std::string OneLine(std::string_view s) {
  // Blanks wait here until another character is kept, so trailing ones never get out: "a  b" keeps
  // both blanks, while "a \r\n  b" gives "a b".
  std::string out, blanks;
  bool lineEnd = false;  // since the last character kept
  for (char c : s) {
    if (c == '\r' || c == '\n') {
      lineEnd = true;
      blanks.clear();
    } else if (c == ' ' || c == '\t') {
      if (!lineEnd) blanks += c;
    } else {
      if (!out.empty()) out += lineEnd ? std::string(" ") : blanks;
      blanks.clear();
      lineEnd = false;
      out += c;
    }
  }
  return out;
}

}  // namespace

void HandleStandardOptions(int argc, char** argv, const ProgramInfo& info) {
  SetProgramName(info.name);
  if (argc != 2) return;
  std::string text;
  if (std::strcmp(argv[1], "--help") == 0) {
    text = std::string(info.help);
  } else if (std::strcmp(argv[1], "--version") == 0) {
    text = std::string(info.version) + " (" + std::string(kSuiteVersion) + ")\n";
  } else {
    return;
  }
  WriteAll(STDOUT_FILENO, text);
  // _exit flushes no stdio buffers; the text went through write, so none of it waits in one.
  _exit(kExitDone);
}

void SetProgramName(std::string_view name) { Run().name = std::string(name); }

void ReportFailure(std::string_view message) {
  State& s = Run();
  if (s.reported || isatty(STDOUT_FILENO)) return;
  s.reported = true;
  std::string line;
  if (!s.name.empty()) line = s.name + ": ";
  line += OneLine(message);
  line += '\n';
  WriteAll(STDERR_FILENO, line);
}

void FailRun(std::string_view message, int status) {
  ReportFailure(message);
  ExitProgram(status);
}

}  // namespace qov::platform
