// Which users the purge selects: those whose last call lies more than n days
// back, counted with a serial day number that knows the leap years.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/record_fields.h"

namespace qov::users {

inline constexpr int kMaxPurgeDays = 9999;

// A serial day count (1 March 1900 is day 694020), in 32-bit arithmetic that
// wraps; months outside 1 to 12 follow the rule of months 3 to 12.
std::int32_t DayNumber(int day, int month, int year);

// The day number of a stored date; no date counts as day 0 of month 0 of
// 1900, below every limit.
std::int32_t DayNumberOf(platform::PackedDate date);

struct PurgeSwitch {
  bool ask = false;  // "/P": ask for each user; "/N": remove without asking
  int days = 0;
};

enum class PurgeSwitchError {
  TooManyDays,  // more than four digits
  NoDigits,     // no ":" or no digit after it: refused, never "0 days"
};

struct ParsedPurgeSwitch {
  std::optional<PurgeSwitch> value;
  PurgeSwitchError error = PurgeSwitchError::NoDigits;
  bool ask = false;  // "/P", also when the number is refused
};

// The switch "/N:nnnn" or "/P:nnnn" (either case): the digits after the
// first ":" up to the first character that is no digit.
ParsedPurgeSwitch ParsePurgeSwitch(std::string_view argument);

// True when a record dated lastCall is removed with the limit
// DayNumber(today) - days.
inline bool Expired(platform::PackedDate lastCall, std::int32_t limit) {
  return DayNumberOf(lastCall) < limit;
}

// today - days, wrapping like the day numbers.
std::int32_t PurgeLimit(std::int32_t today, int days);

}  // namespace qov::users
