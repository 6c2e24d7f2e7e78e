/*
 * Decides what a new caller may use as name and password, turns a caller's record into the shell's
 * data, builds the lines of the call log and reads the terminal's cursor report. The functions
 * keep no state and do no input or output; they return a value, a finished line without its line
 * end, or nothing. The log lines have fixed columns that readers depend on, so text from outside
 * is cut or has its marks replaced before it goes into those columns.
 */
#include "node/logon_rules.h"

#include <cstdio>

#include "platform/ascii.h"
#include "runtime/drop_file.h"

namespace qov::node {
namespace {

// Counts the blank between first and last name; the sign-up check and LogName share it.
constexpr std::size_t kNameSize = 41;
// Nowhere in the log may a ":" stand nine characters before a "|" but in a
// log-on line; names never carry one.
char LogChar(char c) {
  // One character always replaces one, so cleaning a name never shifts the columns behind it.
  if (platform::IsControlByte(c)) return '?';
  if (c == ':' || c == '|') return '.';
  return c;
}

std::string TwoDigits(int n) {
  char buf[8];
  // The remainder keeps the field two wide: 2001 gives "01", and 100 gives "00".
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

}  // namespace

std::optional<std::string> SignUpNameProblem(std::string_view first, std::string_view last) {
  // Must come first: the loop below reads word[0], which an empty word does not have.
  if (first.empty() || last.empty()) return "Please give a first and a last name.";
  if (first.size() + 1 + last.size() > kNameSize) return "That name is longer than 41 characters.";
  for (std::string_view word : {first, last}) {
    // A door that gets the names as words would take them for options.
    if (word[0] == '/' || word[0] == '\\' || word[0] == '-') {
      return "Names may not begin with / \\ or -.";
    }
    for (char c : word) {
      // Plain char may be signed; the cast makes bytes above 127 compare as large numbers, so
      // UTF-8 letters fail the range test.
      auto b = static_cast<unsigned char>(c);
      if (b == ' ') return "First and last name are one word each.";
      if (b < 33 || b > 126 || std::string_view("^%*?;,").find(c) != std::string_view::npos) {
        return "Names may hold letters, digits and simple marks, but not ^ % * ? ; or a comma.";
      }
    }
  }
  // Script doors take a word holding a program's extension for a program.
  std::string whole = platform::AsciiUpper(std::string(first) + " " + std::string(last));
  // The dot is part of the match, so the last name "Com" passes while "Cmd.Com" does not. The
  // upper-case copy catches every mix of case.
  if (whole.find(".EXE") != std::string::npos || whole.find(".COM") != std::string::npos) {
    return "Names may not hold .EXE or .COM.";
  }
  return std::nullopt;
}

std::string BlanklessUpper(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += platform::AsciiUpper(c);
  }
  return out;
}

std::optional<std::string> PasswordProblem(std::string_view password, std::string_view first,
                                           std::string_view last, int minLength) {
  // Only the comparison with the name uses this form; the length test below counts the password as
  // typed, blanks included. The whole text must match, so "Smithy" is fine for a Smith. minLength
  // must not be negative, since its cast to an unsigned size would refuse everything.
  std::string typed = BlanklessUpper(password);
  bool isName = typed == BlanklessUpper(first) || typed == BlanklessUpper(last) ||
                typed == BlanklessUpper(std::string(first) + std::string(last)) ||
                typed == BlanklessUpper(std::string(last) + std::string(first));
  if (password.size() < static_cast<std::size_t>(minLength) || isName) {
    return "A password needs at least " + std::to_string(minLength) +
           " characters and may not be your name.";
  }
  return std::nullopt;
}

runtime::ShellCallerInfo ShellCallerInfoOf(const ShellCaller& c) {
  runtime::SplitName name = runtime::SplitCallerName(c.name);
  runtime::ShellCallerInfo info;
  info.firstName = name.first;
  info.lastName = name.last;
  info.colourMode = c.colour;
  info.hotKeyMode = c.hotKeys;
  info.isNewUser = c.newUser;
  // An empty date leaves both last-call fields at their defaults, and the shell then gets no date
  // word for the caller.
  if (!c.lastCall.empty()) {
    info.lastOn = {static_cast<unsigned>(c.lastCall.day()), static_cast<unsigned>(c.lastCall.month()),
                   static_cast<unsigned>(c.lastCall.year() % 100)};
    info.lastOnText = TwoDigits(c.lastCall.day()) + "-" + TwoDigits(c.lastCall.month()) + "-" +
                      TwoDigits(c.lastCall.year() % 100);
  }
  info.hostVersion = c.hostVersion;
  info.node = static_cast<std::uint16_t>(c.node);
  info.accessLevel = static_cast<std::uint16_t>(c.level);
  return info;
}

std::string ClockText(const platform::TimeOfDay& time) {
  return TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

std::string LogName(std::string_view name) {
  std::string out;
  for (char c : name.substr(0, kNameSize)) out += LogChar(c);
  // Breaks up the counted word without changing the length: "BAUDBAUD" becomes "BaUDBaUD". The
  // search may resume at the same place because the changed word no longer matches there.
  for (std::size_t at = out.find("BAUD"); at != std::string::npos; at = out.find("BAUD", at)) out[at + 1] = 'a';
  return out;
}

std::string GuardLine(const platform::Date& date, const platform::TimeOfDay& time,
                      std::string_view event, std::string_view address, int node) {
  char day[16];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d ", date.year % 10000, date.month % 100, date.day % 100);
  std::string line = day + ClockText(time) + " QOVNODE ";
  // Only "|" is replaced here, so a typed name has to go through LogName before it is built into
  // event.
  for (char c : event) line += c == '|' ? '.' : c;
  // LogName also turns the colons of an IPv6 address into dots: "fe80::" is logged as "fe80..".
  if (!address.empty()) line += " from " + LogName(address).substr(0, 64);
  return line + " node " + std::to_string(node);
}

std::string LogonLine(const platform::TimeOfDay& time, const platform::Date& date,
                      std::string_view name, int node, std::string_view lineKind,
                      std::string_view address) {
  std::string line = TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + " " + TwoDigits(date.day) +
                     "/" + TwoDigits(date.month);
  // Time and date fill offsets 0 to 10, which puts the bar at 11 and the name at 13. A name of at
  // most 31 characters ends by offset 43, so the padding to 54 never cuts it.
  line.resize(11, ' ');
  line += "| ";
  for (char c : name.substr(0, 31)) line += LogChar(c);
  line.resize(54, ' ');
  line += " 115200 BAUD ";
  // The address goes in as given, colons included, so it must already be in its plain written
  // form, without "|".
  if (!address.empty()) line += "from " + std::string(address) + " ";
  line += "node " + std::to_string(node) + " ";
  for (char c : lineKind) line += LogChar(c);
  return line;
}

std::string ElapsedLine(const platform::TimeOfDay& time, int minutes, std::string_view address,
                        int node) {
  if (minutes < 0) minutes = 0;
  int hours = minutes / 60;
  // Without the cap TwoDigits would wrap, and a call of 100 hours would read as 00.
  if (hours > 99) hours = 99;
  std::string line = TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + " | Elapsed";
  // The bar stands at offset 6, so padding to 46 puts the hours 40 behind it and the minutes 43
  // behind it; 67 minutes read "01:07".
  line.resize(6 + 40, ' ');
  line += TwoDigits(hours) + ":" + TwoDigits(minutes % 60);
  if (!address.empty()) line += " from " + std::string(address);
  if (node > 0) line += " node " + std::to_string(node);
  return line;
}

std::optional<CursorReport> ParseCursorReport(std::string_view bytes) {
  // Six bytes is the shortest report: ESC, "[", a digit, ";", a digit and "R".
  if (bytes.size() < 6 || bytes[0] != '\x1b' || bytes[1] != '[') return std::nullopt;
  CursorReport r;
  int* field = &r.row;
  bool digits = false;
  for (std::size_t i = 2; i < bytes.size() && i < 16; ++i) {
    char c = bytes[i];
    if (c >= '0' && c <= '9') {
      // Tested before multiplying, so a field never passes 99999 and cannot overflow; a sixth
      // significant digit is refused.
      if (*field > 9999) return std::nullopt;  // no screen is that large
      *field = *field * 10 + (c - '0');
      digits = true;
    } else if (c == ';' && field == &r.row && digits) {
      field = &r.column;
      // Cleared so that the column needs a digit of its own before "R" is accepted.
      digits = false;
    } else if (c == 'R' && field == &r.column && digits) {
      // Counts from the ESC through the "R", so the caller can drop the report and keep the bytes
      // that follow it.
      r.length = i + 1;
      return r;
    } else {
      return std::nullopt;
    }
  }
  // The bytes ended early or ran past 16 without an "R"; a caller cannot tell this from a
  // malformed report.
  return std::nullopt;
}

}  // namespace qov::node
