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
// Neither name may begin with "/", "\" or "-", and the name may not hold
// ".EXE" or ".COM".
std::optional<std::string> SignUpNameProblem(std::string_view first, std::string_view last);

// Text in upper case with every blank removed: how a password is compared
// with the caller's name, and a name's key in the book of failed logons.
std::string BlanklessUpper(std::string_view text);

// Why a new caller's password will not do (too short, or the caller's own
// name in either order, ignoring case and blanks), or nothing.
std::optional<std::string> PasswordProblem(std::string_view password, std::string_view first,
                                           std::string_view last, int minLength);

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
// The caller's address, when known, follows "BAUD" ("from 192.0.2.7").
std::string LogonLine(const platform::TimeOfDay& time, const platform::Date& date,
                      std::string_view name, int node, std::string_view lineKind,
                      std::string_view address = {});
// The call log's elapsed line: the time, " | Elapsed", and the call's
// hours and minutes at offsets 40-41 and 43-44 from its "|", then the
// caller's address when known and the node.
std::string ElapsedLine(const platform::TimeOfDay& time, int minutes, std::string_view address = {},
                        int node = 0);

// The board's own lines in the call log, one per fact a sysop defends the
// board by: the date and time of day, "QOVNODE", the event, the caller's
// address when known and the node ("2026-12-26 03:55:07 QOVNODE wrong
// password for JOHN SMITH from 192.0.2.7 node 1"). They hold no "|" and
// never end in ":", so no reader takes one for a log-on or elapsed line.
std::string GuardLine(const platform::Date& date, const platform::TimeOfDay& time,
                      std::string_view event, std::string_view address, int node);
// A name as it stands in those lines: printable, no ":" or "|", at most 41
// characters, and never the word the call counter counts.
std::string LogName(std::string_view name);
// The time of day as "hh:mm:ss".
std::string ClockText(const platform::TimeOfDay& time);

// The column of a cursor position report (ESC [ row ; column R) at the
// start of bytes, and how many bytes it took; nothing when bytes do not
// start with a complete report.
struct CursorReport {
  int row = 0, column = 0;
  std::size_t length = 0;
};
std::optional<CursorReport> ParseCursorReport(std::string_view bytes);

}  // namespace qov::node
