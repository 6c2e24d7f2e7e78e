/*
 * Cuts fixed-column date lines into fields, decides whether each applies today and sorts those
 * that do into three lists. EventPicker::Take drives it: ParseDateLine fills a DateLine,
 * RuleApplies judges it, and the outcome is kept for a continuation on the next line. Lines must
 * therefore arrive in file order.
 */
#include "bulletins/dates_file.h"

#include "platform/ascii.h"
#include "platform/decimal.h"

namespace qov::bulletins {
namespace {

// The columns [from, from + n) of a line counted from 1, blanks past its end.
std::string Columns(std::string_view line, std::size_t from, std::size_t n) {
  std::string out(n, ' ');
  for (std::size_t i = 0; i < n && from - 1 + i < line.size(); ++i) out[i] = line[from - 1 + i];
  return out;
}

// A two-digit field as a number, -1 when it is not two digits.
int TwoDigits(const std::string& field) {
  std::optional<std::uint64_t> n = platform::ParseDecimal(field, 99);
  if (field.size() != 2 || !n) return -1;
  return static_cast<int>(*n);
}

// An unreadable month gives -1, which equals neither 0 nor a real month, so such a line does not
// match.
bool MonthMatches(const DateLine& line, const EventDay& today) {
  int month = TwoDigits(line.month);
  return month == 0 || month == today.month;
}


}  // namespace

DateLine ParseDateLine(std::string_view line) {
  DateLine d;
  d.category = Columns(line, 1, 1)[0];
  d.month = Columns(line, 2, 2);
  d.day = Columns(line, 4, 2);
  d.year = Columns(line, 6, 4);
  d.rule = Columns(line, 10, 1)[0];
  if (line.size() > 10) d.text = line.substr(10, kDateLineWidth - 10);
  return d;
}

bool DateMatches(const DateLine& line, const EventDay& today) {
  int day = TwoDigits(line.day);
  return MonthMatches(line, today) && (day == 0 || day == today.day);
}

bool RuleApplies(const DateLine& line, const EventDay& today, bool previousApplied) {
  switch (line.rule) {
    case ' ':
      return DateMatches(line, today);
    case '1': case '2': case '3': case '4': case '5': case '6': case '7':
      // Rule digits run from '1' for Sunday to '7' for Saturday, one above dayOfWeek: '2' gives 1,
      // Monday.
      return DateMatches(line, today) && line.rule - '1' == today.dayOfWeek;
    case 'C':
      // A continuation must match today by its own date as well.
      return DateMatches(line, today) && previousApplied;
    case 'O':
      return DateMatches(line, today) && line.year == std::to_string(today.year);
    case 'B':
      // Every day of the month up to the day before the one given.
      return MonthMatches(line, today) && TwoDigits(line.day) > today.day;
    default:
      return false;
  }
}

bool EventPicker::full() const {
  return lists_.born.size() >= kEventListSize || lists_.happened.size() >= kEventListSize ||
         lists_.reminders.size() >= kEventListSize;
}

bool EventPicker::Take(std::string_view text) {
  if (full()) return false;
  // Returning before previousApplied_ is touched lets a continuation follow its line across a
  // comment.
  if (!text.empty() && text[0] == '*') return true;
  DateLine line = ParseDateLine(text);
  std::vector<EventItem>* list = nullptr;
  switch (platform::AsciiUpper(line.category)) {
    case 'B': list = &lists_.born; break;
    case 'S': list = &lists_.happened; break;
    case 'R': case 'O': list = &lists_.reminders; break;
    default: break;
  }
  // An unknown category leaves list null and counts as not applied, which also breaks a chain of
  // continuations.
  bool applies = list && RuleApplies(line, today_, previousApplied_);
  if (applies) list->push_back({line.text, line.year, line.rule});
  previousApplied_ = applies;
  // The line that brings a list to ten is stored, yet the answer is already false.
  return !full();
}

}  // namespace qov::bulletins
