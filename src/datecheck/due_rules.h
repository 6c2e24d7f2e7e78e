// The due-or-not decisions of the two date checkers, on plain dates and
// times so they can be tested by table. The marker file's stamp is the
// record of the last time the job was due.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qov::datecheck {

struct Moment {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// year * 365 + the days of the months before (a fixed table of 28 days for
// February: leap years are not counted) + the day of the month.
long DayNumber(int year, int month, int day);

// TIRVAMOL's option "/days-hh:mm": at least `days` days since the stamp,
// and now later than hh:mm.
struct DueRule {
  long days = 1;
  int hour = 0;
  int minute = 0;
  bool operator==(const DueRule&) const = default;
};

// Only the first 9 characters of the option count.
constexpr std::size_t kOptionMax = 9;

// The rule of an option as typed; empty when it is not "/" days "-" hh
// (one separator) mm with decimal numbers.
std::optional<DueRule> ParseDueRule(std::string_view option);

// DAGVISOR: due unless the stamp is of today (year, month and day).
bool DueToday(const Moment& stamp, const Moment& now);

// TIRVAMOL: due when enough days have passed and the time is past the
// given minute.
bool DueByRule(const DueRule& rule, const Moment& stamp, const Moment& now);

}  // namespace qov::datecheck
