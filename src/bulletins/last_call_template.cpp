/*
 * Reads the last-caller template, decides whether its counter line already covers a call, and
 * produces the bulletin and the new counter line. ReadTemplate collects text lines until the
 * counter line, the tenth line or the end of input, and RenderTemplate later relies on which of
 * these stopped it. SameCall must be able to read back what CounterLineText writes, so the order
 * of first name, last name and time has to change in both together.
 */
#include "bulletins/last_call_template.h"

#include <algorithm>
#include <array>

#include "bulletins/bulletin_text.h"

namespace qov::bulletins {
namespace {

constexpr std::string_view kCounterKey = "NC:";
// Digits beyond these are not read, so the number never overflows.
constexpr std::size_t kMaxDigits = 18;
// Eighteen nines, the largest value kMaxDigits digits can express, so a number written out is read
// back in full.
constexpr std::uint64_t kMaxNumber = 999999999999999999ULL;
constexpr std::size_t kNumberField = 7;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of s up to its first blank.
std::string_view Word(std::string_view s) { return s.substr(0, s.find(' ')); }

// The text after the first word of s and the blank after it; empty when s
// has no blank.
std::string_view AfterWord(std::string_view s) {
  std::size_t blank = s.find(' ');
  return blank == std::string_view::npos ? std::string_view() : s.substr(blank + 1);
}

// An empty stored text is a prefix of everything, so it is refused explicitly; otherwise a blank
// counter line would match every call.
bool BeginsWith(std::string_view text, std::string_view stored) {
  return !stored.empty() && text.substr(0, stored.size()) == stored;
}

}  // namespace

LastCallTemplate ReadTemplate(platform::LineReader& reader) {
  LastCallTemplate tmpl;
  std::string line;
  // Once ten lines are held nothing more is read, so a counter line in eleventh place goes
  // unnoticed.
  while (tmpl.lines.size() < kTemplateLines) {
    if (!reader.Next(line)) {
      tmpl.endedAtEnd = true;
      break;
    }
    if (StartsWithNoCase(line, kCounterKey)) {
      tmpl.counter = ParseCounterLine(line, reader.lineStart());
      break;
    }
    tmpl.lines.push_back(line);
  }
  return tmpl;
}

LastCallTemplate ParseTemplate(std::string_view bytes) {
  platform::LineReader reader = platform::LineReader::OverBytes(bytes, kTemplateWidth);
  return ReadTemplate(reader);
}

CounterLine ParseCounterLine(std::string_view line, std::uint64_t offset) {
  CounterLine counter;
  counter.offset = offset;
  std::size_t at = std::min(kCounterKey.size(), line.size());
  std::size_t digits = 0;
  while (at < line.size() && IsDigit(line[at])) {
    // Digits past the eighteenth are skipped but still consumed, which keeps them out of the
    // stored text.
    if (digits++ < kMaxDigits) counter.number = counter.number * 10 + (line[at] - '0');
    ++at;
  }
  counter.stored = line.substr(at);
  return counter;
}

bool SameCall(const CounterLine& counter, const LastCall& call) {
  std::string_view stored = counter.stored;
  // For an all-blank text the search gives npos, and the min turns that into removing everything.
  stored.remove_prefix(std::min(stored.size(), stored.find_first_not_of(' ')));
  std::string_view first = Word(stored);
  // The stored last name takes as many words as the current one has, so a
  // last name with blanks in it is read back whole.
  std::size_t lastWords = 1 + std::count(call.last.begin(), call.last.end(), ' ');
  std::string_view rest = AfterWord(stored);
  std::size_t end = 0;
  // With last name "VAN DYKE" and rest "VAN DYKE 09:00", two rounds find the blanks at 3 and 8,
  // leaving "09:00" as the time. If the blanks run out, end is npos and the time stays empty, so
  // the calls differ.
  for (std::size_t w = 0; w < lastWords && end != std::string_view::npos; ++w) {
    end = rest.find(' ', w == 0 ? 0 : end + 1);
  }
  std::string_view last = rest.substr(0, end);
  std::string_view time =
      end == std::string_view::npos ? std::string_view() : Word(rest.substr(end + 1));
  return BeginsWith(call.first, first) && BeginsWith(call.last, last) &&
         BeginsWith(call.time, time);
}

std::string CounterLineText(std::uint64_t number, const LastCall& call) {
  std::string text = std::string(kCounterKey) + std::to_string(number);
  // Only pads, never cuts: 42 gets five blanks, while an eight-digit number runs straight into the
  // first name.
  if (text.size() < kCounterKey.size() + kNumberField) {
    text.resize(kCounterKey.size() + kNumberField, ' ');
  }
  return text + call.first + " " + call.last + " " + call.time + "\r\n";
}

std::uint64_t NextCallerNumber(std::uint64_t number) {
  // Stays put at the maximum, because a nineteenth digit would be lost on the next read.
  return number < kMaxNumber ? number + 1 : number;
}

std::string RenderTemplate(const LastCallTemplate& tmpl, const LastCall& call,
                           std::optional<std::uint64_t> callerNumber) {
  std::string minutes = std::to_string(call.minutes);
  std::string number = callerNumber ? std::to_string(*callerNumber) : std::string();
  const std::array<Macro, 5> macros{{{"%FIRST", call.first},
                                     {"%LAST", call.last},
                                     {"%TIME", call.time},
                                     {"%DURATION", minutes},
                                     {"%CALLERNUM", number}}};
  std::string out;
  for (const std::string& line : tmpl.lines) {
    out += ReplaceMacros(line, macros, MacroReach::FirstOnly);
    out += "\r\n";
  }
  // Not added when a counter line or the tenth line ended the template.
  if (tmpl.endedAtEnd) out += "\r\n";
  return out;
}

std::string FixedBulletin(const LastCall& call, bool withDuration) {
  // The text ends without a line end, with or without the duration.
  std::string out = "\r\nThe last caller was " + call.name + "\r\nwho logged on at " + call.time;
  if (withDuration) out += " for " + std::to_string(call.minutes) + " Mins.";
  return out;
}

}  // namespace qov::bulletins
