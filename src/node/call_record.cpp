/*
 * Appends single lines to log files and sets a caller's last-call date, with every failure ending
 * in ReportProblem. That function writes to standard error first and then to SYSTEM.ERR through
 * the same append helper the logs use. When SYSTEM.ERR itself cannot be written, the news goes to
 * standard error alone, so reporting a problem never calls itself.
 */
#include "node/call_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "node/logon_rules.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/system.h"
#include "runtime/system_error.h"
#include "users/user_file_writes.h"
#include "users/user_record.h"

namespace qov::node {
namespace {

// One line onto a file; 0, or the errno of the failed open or write.
int Append(const std::string& path, const std::string& text) {
  platform::File f = platform::OpenFile(path, platform::OpenMode::Append);
  // An open or write that fails without leaving an error code must still come back nonzero,
  // because callers read 0 as success.
  if (!f) return platform::LastOpenError() ? platform::LastOpenError() : ENOENT;
  if (!f.Write(text)) return f.error() ? f.error() : EIO;
  return 0;
}

void TellStandardError(std::string_view text) {
  std::string line = "qovnode: " + std::string(text) + "\n";
  (void)!std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void ReportProblem(const NodeConfig& config, std::string_view text, std::string_view object,
                   std::string_view address) {
  std::string shown = platform::InertText(object);
  std::string from = address.empty() ? std::string() : " from " + std::string(address);
  TellStandardError(std::string(text) + " " + shown + from);
  std::string errPath = config.hostMainDir + "SYSTEM.ERR";
  std::string when = runtime::FormatDate() + " " + ClockText(platform::Now());
  std::string line = runtime::SystemErrorLine("QOVNODE", when, text, shown);
  if (!from.empty()) {
    line.resize(line.size() - 2);  // its CR LF, back after the address
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += from + "\r\n";
  }
  int err = Append(errPath, line);
  if (err != 0) TellStandardError("cannot write " + errPath + ": " + std::strerror(err));
}

bool AppendLogLine(const NodeConfig& config, const std::string& path, std::string_view line) {
  // Text and line end are joined first so that they go out in a single Write call.
  int err = Append(path, std::string(line) + "\r\n");
  if (err == 0) return true;
  ReportProblem(config, std::string("Cannot write the log (") + std::strerror(err) + ")", path);
  return false;
}

bool CheckLogDirectory(const NodeConfig& config) {
  if (platform::DirectoryExists(config.logDir)) return true;
  ReportProblem(config, "The log directory does not exist", config.logDir);
  return false;
}

void WriteLastCall(const NodeConfig& config, const std::string& name) {
  platform::Date d = platform::Today();
  // A failure loses the date only; the record stays whole, and the sysop
  // is told why (a lock that could not be had included).
  std::string path = users::UserFilePath(config.hostMainDir);
  // The date is set inside the callback, on the record UpdateCaller hands over, so no copy from
  // the logon is written back. Only the outcome Failed is reported; others pass silently.
  users::UpdateOutcome done = users::UpdateCaller(path, name, [&](users::UserRecord& r) {
    r.lastCallDate = platform::PackedDate::FromYmd(d.year, d.month, d.day);
  });
  if (done == users::UpdateOutcome::Failed) {
    ReportProblem(config, std::string("Cannot write the last-call date (") +
                              std::strerror(users::LastWriteError()) + ")", path);
  }
}

}  // namespace qov::node
