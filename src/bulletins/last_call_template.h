// The last-caller template "QOVLAST3.CNF" and the bulletin made from it.
//
// The template is at most 10 lines of up to 129 characters whose macros
// ("%FIRST", "%LAST", "%TIME", "%DURATION", "%CALLERNUM") take the last
// call's values. A line beginning with "NC:" among the first 10 is the
// counter line: the running caller number and the call last counted,
// rewritten in place when a new call is counted. It ends the template.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletins/host_log.h"
#include "platform/text_lines.h"

namespace qov::bulletins {

constexpr std::size_t kTemplateLines = 10;
constexpr std::size_t kTemplateWidth = 129;

struct CounterLine {
  std::uint64_t offset = 0;  // where the line starts in the file
  std::uint64_t number = 0;  // the running caller number
  std::string stored;        // the text after the number: the call last counted
};

struct LastCallTemplate {
  std::vector<std::string> lines;
  std::optional<CounterLine> counter;
  // True when the template ran to the end of the file (no counter line and
  // fewer than 10 lines): the bulletin then ends with one more empty line.
  bool endedAtEnd = false;
};

// Reads the template from a reader with a buffer of kTemplateWidth.
LastCallTemplate ReadTemplate(platform::LineReader& reader);
LastCallTemplate ParseTemplate(std::string_view bytes);

// The counter line's number and text; the number is read from the digits
// right after "NC:" (none read as 0).
CounterLine ParseCounterLine(std::string_view line, std::uint64_t offset);

// True when the call is the one the counter line counted last: the current
// first name, last name and time each begin with the stored ones, and none
// of these is empty. The stored time is read up to its first blank.
bool SameCall(const CounterLine& counter, const LastCall& call);

// The counter line as written: "NC:", the number left-aligned in 7
// characters, the first name, the last name and the time, and CR LF.
std::string CounterLineText(std::uint64_t number, const LastCall& call);

// The next running number (it stops at the largest one the line can hold).
std::uint64_t NextCallerNumber(std::uint64_t number);

// The bulletin from the template; "%CALLERNUM" is empty without a number.
std::string RenderTemplate(const LastCallTemplate& tmpl, const LastCall& call,
                           std::optional<std::uint64_t> callerNumber);

// The bulletin without a template; withDuration adds the call's length.
std::string FixedBulletin(const LastCall& call, bool withDuration);

}  // namespace qov::bulletins
