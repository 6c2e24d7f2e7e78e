// The call's record: its lines in the logs and the caller's last-call date.
// A log that cannot be written is never a silent loss: the sysop hears of it
// on standard error and in SYSTEM.ERR.
#pragma once

#include <string>
#include <string_view>

#include "node/node_config.h"

namespace qov::node {

// Appends one line (its CR LF added) to the log at path in one write;
// false, with the failure told, when it could not be written.
bool AppendLogLine(const NodeConfig& config, const std::string& path, std::string_view line);

// A problem for the sysop: a line in SYSTEM.ERR ("QOVNODE <date> <time>
// text OBJECT", then "from <address>" when the caller's is known) and the
// same on standard error.
void ReportProblem(const NodeConfig& config, std::string_view text, std::string_view object,
                   std::string_view address = {});

// The log directory's check at start: false, told as a problem, when the
// directory that HOST.LOG goes to does not exist.
bool CheckLogDirectory(const NodeConfig& config);

// Today's date into the caller's record, found again by his name under the
// user file's lock: a purge may have moved it since the logon.
void WriteLastCall(const NodeConfig& config, const std::string& name);

}  // namespace qov::node
