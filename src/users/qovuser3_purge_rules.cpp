/*
 * Reduces the purge decision to comparing two integers. RunPurge parses the switch, and only if
 * that yields a value turns today into a day number and that into a limit; Expired then compares
 * each record's day number with it. No state is kept between calls.
 */
#include "users/qovuser3_purge_rules.h"

#include "platform/decimal.h"

namespace qov::users {
namespace {

std::int32_t Wrap(std::int64_t value) {
  // Going through unsigned reduces the value modulo 2^32, so an overflow wraps instead of being
  // undefined.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

std::int32_t DayNumber(int day, int month, int year) {
  const std::int64_t d = day, m = month, y = year;
  std::int64_t n = 365 * y + d + 31 * (m - 1);
  if (m == 1 || m == 2) {
    // January and February count leap days only up to the year before, so a 29 February tells from
    // March on.
    n += (y - 1) / 4 - (3 * ((y - 1) / 100 + 1)) / 4;
  } else {
    // The first term takes back what 31 days a month counted too much: 3 for March, 4 for May.
    n += -((4 * m + 23) / 10) + y / 4 - (3 * (y / 100 + 1)) / 4;
  }
  return Wrap(n);
}

std::int32_t DayNumberOf(platform::PackedDate date) {
  return DayNumber(date.day(), date.month(), date.year());
}

std::int32_t PurgeLimit(std::int32_t today, int days) {
  return Wrap(static_cast<std::int64_t>(today) - days);
}

ParsedPurgeSwitch ParsePurgeSwitch(std::string_view argument) {
  ParsedPurgeSwitch parsed;
  bool ask = argument.size() >= 2 && (argument[1] == 'P' || argument[1] == 'p');
  // Set before any return, because RunPurge and main need it for refused switches too.
  parsed.ask = ask;
  std::size_t colon = argument.find(':');
  if (colon == std::string_view::npos) return parsed;
  // Five digits read, to tell a fifth one from none.
  platform::LeadingDecimal days = platform::ReadLeadingDecimal(argument.substr(colon + 1), 5);
  // Digits are counted, not their value, so "00030" is refused as well.
  if (days.digits > 4) {
    parsed.error = PurgeSwitchError::TooManyDays;
    return parsed;
  }
  if (days.digits == 0) return parsed;
  parsed.value = PurgeSwitch{ask, static_cast<int>(days.value)};
  return parsed;
}

}  // namespace qov::users
