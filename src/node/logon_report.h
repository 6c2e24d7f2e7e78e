// The logon's report to its node: once the caller has logged on, the logon
// (about to become the shell) writes one line "CALLER <name>" on the pipe
// its node gave it, and the node logs the call and marks its slot from it.
// The writer and the reader live here together, so what one writes the
// other reads back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qov::node {

// The line for a caller's name, its line end included: control bytes in
// the name become "?", so the name can never end the line early.
std::string LogonReportLine(std::string_view name);

// Takes the pipe's bytes as they come, in pieces of any size, and gives the
// name once its whole line has arrived; only the first line counts, and
// only so much of the pipe is kept as a name's line can need.
class LogonReportReader {
 public:
  // The name, the one time a whole report line is complete.
  std::optional<std::string> Feed(std::string_view bytes);

 private:
  std::string text_;
  bool done_ = false;
};

}  // namespace qov::node
