#include "datecheck/checker.h"

#include <optional>

#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system.h"

namespace qov::datecheck {
namespace {

using platform::ConsoleWrite;

const char* ProgramName(Checker which) {
  return which == Checker::Dagvisor ? "DAGVISOR" : "TIRVAMOL";
}

std::string DagvisorUsage() {
  return "\r\nInvalid command line. The full Pathname of a file is required as a "
         "parameter.\r\n\r\n";
}

std::string TirvamolUsage() {
  return "\r\nInvalid command line.\r\n\r\n"
         "Correct syntax is:-\r\n\r\n"
         "TIRVAMOL <pathname> (/n)\r\n\r\n"
         "<pathname> is required and is the full Pathname to the file which is to\r\n"
         "           have its date checked.\r\n"
         "/nnn       is optional. If specified, 'nnn'is the number of days required.\r\n"
         "           since last run\r\n"
         "\r\n";
}

// The rule the command line asks for; empty when it is invalid.
std::optional<DueRule> RuleOf(Checker which, const std::vector<std::string>& params) {
  if (which == Checker::Dagvisor) {
    if (params.size() != 1) return std::nullopt;
    return DueRule{};
  }
  if (params.empty() || params.size() > 2) return std::nullopt;
  if (params.size() == 1) return DueRule{};
  return ParseDueRule(params[1]);
}

Moment FromStamp(const platform::FileStamp& s) {
  return Moment{s.year, s.month, s.day, s.hour, s.minute, s.second};
}

platform::FileStamp ToStamp(const Moment& m) {
  return platform::FileStamp{m.year, m.month, m.day, m.hour, m.minute, m.second};
}

}  // namespace

Moment ClockNow() {
  for (;;) {
    platform::Date d = platform::Today();
    platform::TimeOfDay t = platform::Now();
    platform::Date again = platform::Today();
    if (d.year == again.year && d.month == again.month && d.day == again.day) {
      return Moment{d.year, d.month, d.day, t.hour, t.minute, t.second};
    }
  }
}

int RunChecker(Checker which, const std::vector<std::string>& params, const Moment& now) {
  ConsoleWrite(std::string("\r\n") + ProgramName(which) + " V1.00\r\n");
  std::optional<DueRule> rule = RuleOf(which, params);
  if (!rule) {
    platform::SetBreakExitCode(kNotDue);
    ConsoleWrite(which == Checker::Dagvisor ? DagvisorUsage() : TirvamolUsage());
    // A script sees why the answer was "not due": the job is not run.
    platform::ReportFailure(which == Checker::Dagvisor
                                ? "invalid command line: one marker file is needed; not due"
                                : "invalid command line: a marker file and /DAYS-HH:MM are "
                                  "taken; not due");
    return kNotDue;
  }

  const std::string& path = params[0];
  platform::File marker;
  if (platform::FileExists(path)) marker = platform::OpenFile(path, platform::OpenMode::Read);
  std::optional<platform::FileStamp> stamp;
  if (marker) stamp = platform::GetFileStamp(path);
  if (!stamp) {
    ConsoleWrite("\r\nUnable to find " + path + " in the current directory.\r\n\r\n");
    // Due because the marker is missing: every run answers so until it exists.
    platform::ReportFailure("Unable to find " + path + "; due, and due on every run until it exists");
    return kDue;
  }

  Moment last = FromStamp(*stamp);
  bool due = which == Checker::Dagvisor ? DueToday(last, now) : DueByRule(*rule, last, now);
  // DAGVISOR keeps the time of every run; TIRVAMOL only that of the due ones.
  // The answer is the exit code alone; a stamp that cannot be set only
  // makes the next run find the job due again.
  if (due || which == Checker::Dagvisor) (void)platform::SetFileStamp(path, ToStamp(now));
  int code = due ? kDue : kNotDue;
  platform::SetBreakExitCode(code);
  return code;
}

}  // namespace qov::datecheck
