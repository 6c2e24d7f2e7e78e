// The dates files of the events bulletin ("DATES.OWN" and "DATES.Jan" ...
// "DATES.Dec") and the lists of today's events picked from them.
//
// A date line: column 1 the category ("B" born, "S" happened, "R" or "O"
// reminder, "*" comment), columns 2-3 the month and 4-5 the day ("00" for
// every month or day), 6-9 the year or blanks, 10 the repeat rule and 11-81
// the text. Missing columns of a short line read as blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qov::bulletins {

constexpr std::size_t kDateLineWidth = 81;
constexpr std::size_t kEventListSize = 10;

struct EventDay {
  int year = 1980, month = 1, day = 1;
  int dayOfWeek = 2;  // 0 Sunday .. 6 Saturday
};

struct DateLine {
  char category = ' ';   // as written
  std::string month;     // two columns
  std::string day;       // two columns
  std::string year;      // four columns
  char rule = ' ';
  std::string text;      // columns 11-81
};

DateLine ParseDateLine(std::string_view line);

// True when the line's month is today's or "00" and its day today's or "00".
bool DateMatches(const DateLine& line, const EventDay& today);

// True when the line's repeat rule applies today; previousApplied tells
// whether the line before it applied (for a continuation line).
bool RuleApplies(const DateLine& line, const EventDay& today, bool previousApplied);

struct EventItem {
  std::string text;
  std::string year;  // four columns, blanks for none
  char rule = ' ';
};

struct EventLists {
  std::vector<EventItem> born, happened, reminders;
};

// Picks today's events from the date lines of both files, in file order.
class EventPicker {
 public:
  explicit EventPicker(const EventDay& today) : today_(today) {}
  // Takes one line; false once a list is full and no more lines are wanted.
  bool Take(std::string_view line);
  bool full() const;
  const EventLists& lists() const { return lists_; }

 private:
  EventDay today_;
  EventLists lists_;
  bool previousApplied_ = true;
};

}  // namespace qov::bulletins
