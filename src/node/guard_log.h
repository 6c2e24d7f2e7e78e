// The front door's own lines in the call log (and on standard error, which
// is the journal under systemd): every fact a sysop defends the board by,
// with the time of day and the caller's address when known.
#pragma once

#include <string>
#include <string_view>

#include "node/node_config.h"

namespace qov::node {

struct CallIdentity {
  std::string address;  // empty when unknown
  int node = 0;
};

// Decides once, before the call, whether standard error may carry the lines:
// not when it is the caller's own line or terminal, nor under sshd (whose
// standard error reaches the caller). Keeps a descriptor of it that no
// program of the call inherits.
void PrepareGuardErrorOutput();

// Appends one line for the event to HOST.LOG and, when allowed, to standard
// error. A fact that HOST.LOG has on a line of its fixed shapes (a log-on)
// goes to standard error only.
enum class GuardTo { LogAndError, ErrorOnly };
void WriteGuardLine(const NodeConfig& config, const CallIdentity& who, std::string_view event,
                    GuardTo to = GuardTo::LogAndError);

}  // namespace qov::node
