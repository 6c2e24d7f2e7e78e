/*
 * Writes a guard line to the call log, to a private copy of standard error, or to both.
 * PrepareGuardErrorOutput sets errorFd and has to run before WriteGuardLine for the copy to be
 * used. While errorFd is -1, an ErrorOnly line goes nowhere.
 */
#include "node/guard_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "node/logon_rules.h"
#include "platform/files.h"
#include "platform/system.h"

namespace qov::node {
namespace {

int errorFd = -1;

bool SameFile(int a, int b) {
  struct stat x {}, y {};
  return fstat(a, &x) == 0 && fstat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

}  // namespace

void PrepareGuardErrorOutput() {
  struct stat st {};
  if (fstat(2, &st) != 0 || isatty(2) || SameFile(2, 0) || SameFile(2, 1)) return;
  if (std::getenv("SSH_CONNECTION") || std::getenv("SSH_CLIENT")) return;
  // Numbered 10 or higher; a failed fcntl leaves -1, which keeps this output off.
  errorFd = fcntl(2, F_DUPFD_CLOEXEC, 10);
}

void WriteGuardLine(const NodeConfig& config, const CallIdentity& who, std::string_view event, GuardTo to) {
  std::string line = GuardLine(platform::Today(), platform::Now(), event, who.address, who.node);
  bool written = true;
  if (to == GuardTo::LogAndError) {
    platform::File f = platform::OpenFile(config.logDir + "HOST.LOG", platform::OpenMode::Append);
    written = f && f.Write(line + "\r\n");
  }
  if (errorFd >= 0) {
    // ErrorOnly leaves written true, so only a failed HOST.LOG append brings this prefix.
    if (!written) line = "qovnode: cannot write " + config.logDir + "HOST.LOG: " + line;
    line += '\n';
    (void)!::write(errorFd, line.data(), line.size());
  }
}

}  // namespace qov::node
