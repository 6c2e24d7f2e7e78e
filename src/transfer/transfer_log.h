// The call log's line for one transfer. The log's readers know a log-on
// line by a ":" with a "|" nine characters on, an elapsed line by
// "| Elapsed" and a call by "BAUD" late in a line; a transfer line holds
// none of them, whatever the caller's name or the file's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace qov::transfer {

struct TransferRecord {
  int node = 0;               // 0: not known
  std::string caller;         // "FIRST LAST"
  std::string direction;      // "download" or "upload"
  std::string file;
  std::uint64_t bytes = 0;
  std::string result;         // "sent", "received", "aborted", "failed", "hung up", ...
};

// "dd-mm-yy hh.mm  Transfer node N  direction  FILE  bytes bytes  result  by NAME".
std::string TransferLogLine(const platform::Date& date, const platform::TimeOfDay& time,
                            const TransferRecord& record);

// Appends the line to logDir + "HOST.LOG" in one write; false when it could
// not be written.
bool LogTransfer(std::string_view logDir, const TransferRecord& record);

}  // namespace qov::transfer
