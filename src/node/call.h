// One call from start to end: the call's own pseudo-terminal, the logon and
// shell on it in a session of their own, and the node relaying between the
// caller's line and that terminal until one side ends. At the end the whole
// session is gone, the call log has its elapsed line and the caller's record
// its last-call date.
#pragma once

#include <string>

#include "node/node_config.h"
#include "node/node_slots.h"

namespace qov::node {

enum class LineKind {
  Socket,    // a network connection: telnet
  Terminal,  // a terminal (an SSH login, a local test): raw bytes, window size from it
  Stream,    // pipes: raw bytes
};

LineKind DetectLine();
const char* LineKindName(LineKind kind);

struct CallSetup {
  NodeConfig config;
  LineKind kind = LineKind::Stream;
  std::string shellProgram;  // native path
  std::string boardDir;      // native path, empty: the current directory
  std::string address;       // the caller's, empty when unknown
};

// Serves the call on descriptors 0 and 1; returns when it has ended.
int RunCall(const CallSetup& setup, NodeSlot& slot);

// Tells a caller beyond the last node that the board is busy.
void SendBusy(LineKind kind, int nodes);

}  // namespace qov::node
