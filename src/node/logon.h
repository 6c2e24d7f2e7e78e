// The logon, run on the call's own terminal before the shell: the caller's
// colour and character set, name and password or a new caller's sign-up,
// and then the menu shell in the board directory in place of this process.
#pragma once

#include <string>

#include "node/node_config.h"

namespace qov::node {

struct LogonPlace {
  int node = 0;
  std::string lineKind;      // "telnet", "terminal" or "stream", for the log
  int reportFd = -1;         // the node's pipe for the logon report (logon_report.h)
  std::string workDir;       // the node's working directory (DOS path)
  std::string shellProgram;  // native path of the shell
  std::string boardDir;      // native directory the shell runs in
  std::string address;       // the caller's, empty when unknown
};

// Never returns: ends in the shell, or with the process when the caller
// hangs up, fails the password or the shell cannot start.
[[noreturn]] void RunLogon(const NodeConfig& config, const LogonPlace& place);

}  // namespace qov::node
