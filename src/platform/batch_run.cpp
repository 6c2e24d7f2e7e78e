#include "platform/batch_run.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/program_exit.h"

namespace qov::platform {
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
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string_view Stripped(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

void HandleStandardOptions(int argc, char** argv, const ProgramInfo& info) {
  SetProgramName(info.name);
  if (argc != 2) return;
  std::string text;
  if (std::strcmp(argv[1], "--help") == 0) {
    text = std::string(info.help);
  } else if (std::strcmp(argv[1], "--version") == 0) {
    text = std::string(info.version) + "\n";
  } else {
    return;
  }
  WriteAll(STDOUT_FILENO, text);
  _exit(kExitDone);
}

void SetProgramName(std::string_view name) { Run().name = std::string(name); }

void ReportFailure(std::string_view message) {
  State& s = Run();
  if (s.reported || isatty(STDOUT_FILENO)) return;
  s.reported = true;
  std::string line;
  if (!s.name.empty()) line = s.name + ": ";
  line += Stripped(message);
  line += '\n';
  WriteAll(STDERR_FILENO, line);
}

void FailRun(std::string_view message, int status) {
  ReportFailure(message);
  ExitProgram(status);
}

}  // namespace qov::platform
