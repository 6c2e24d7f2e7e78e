// The rules of a caller's logon that need no line: which names a new caller
// may take, the shell's words, the call log's lines and
// the terminal's answer to the cursor question.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record_fields.h"
#include "platform/system.h"
#include "runtime/shell_words.h"

namespace qov::node {

// Why a new caller may not take this first and last name, or nothing when
// they are fine: one word each, both together (with the blank) at most 41
// characters, printable ASCII without the characters that act as codes,
// macros, wildcards or separators.
std::optional<std::string> SignUpNameProblem(std::string_view first, std::string_view last);

// What the shell is told of its caller.
struct ShellCaller {
  std::string name;              // the record's name: first name, blank, last name
  bool colour = false;
  bool hotKeys = false;
  bool newUser = false;
  platform::PackedDate lastCall;  // from the record, before this call
  std::string hostVersion;
  int node = 0;
  int level = 0;
};

// What the shell's letter words carry of the caller (runtime::WriteShellWords
// writes them): the record's name split at its first blank, so that a last
// name of several words stays whole, the node and the access level.
runtime::ShellCallerInfo ShellCallerInfoOf(const ShellCaller& caller);

// The call log's log-on line: the log-on time and date in positions 1-11
// (a ":" only at position 3), "|", a blank, the name in positions 14-44,
// and after position 54 the line's speed and "BAUD". Without line end.
std::string LogonLine(const platform::TimeOfDay& time, const platform::Date& date,
                      std::string_view name, int node, std::string_view lineKind);
// The call log's elapsed line: the time, " | Elapsed", and the call's
// hours and minutes at offsets 40-41 and 43-44 from its "|".
std::string ElapsedLine(const platform::TimeOfDay& time, int minutes);

// The column of a cursor position report (ESC [ row ; column R) at the
// start of bytes, and how many bytes it took; nothing when bytes do not
// start with a complete report.
struct CursorReport {
  int row = 0, column = 0;
  std::size_t length = 0;
};
std::optional<CursorReport> ParseCursorReport(std::string_view bytes);

}  // namespace qov::node
