/*
 * Decides from a stamp and the current moment whether a job is due, either by calendar date alone
 * or by a parsed rule of days and time of day.
 */
#include "datecheck/due_rules.h"

#include "platform/decimal.h"

namespace qov::datecheck {
namespace {

// A decimal number of digits only; empty text is none.
std::optional<long> Decimal(std::string_view text) {
  std::optional<std::uint64_t> value = platform::ParseDecimal(text, 999'999'999);
  if (!value) return std::nullopt;
  return static_cast<long>(*value);
}

}  // namespace

// Useful only for differences: each year counts 365 days, so 31 December and the next 1 January
// differ by 1.
long DayNumber(int year, int month, int day) {
  static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long days = static_cast<long>(year) * 365 + day;
  for (int m = 1; m < month && m <= 12; ++m) days += kMonthDays[m - 1];
  return days;
}

std::optional<DueRule> ParseDueRule(std::string_view option) {
  option = option.substr(0, kOptionMax);
  if (option.empty() || option[0] != '/') return std::nullopt;
  std::size_t dash = option.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // Two digits of the hour, one separator, two digits of the minute.
  std::string_view rest = option.substr(dash + 1);
  auto days = Decimal(option.substr(1, dash - 1));
  auto hour = Decimal(rest.substr(0, 2));
  // substr throws when its start lies past the end, so a short rest gives empty text, which
  // Decimal refuses. "/2-08:30" yields 2, 8 and 30.
  auto minute = Decimal(rest.size() > 3 ? rest.substr(3, 2) : std::string_view());
  if (!days || !hour || !minute) return std::nullopt;
  return DueRule{*days, static_cast<int>(*hour), static_cast<int>(*minute)};
}

// Tests for a different date, not an earlier one, so a stamp from the future is due too.
bool DueToday(const Moment& stamp, const Moment& now) {
  return stamp.year != now.year || stamp.month != now.month || stamp.day != now.day;
}

bool DueByRule(const DueRule& rule, const Moment& stamp, const Moment& now) {
  long passed = DayNumber(now.year, now.month, now.day) -
                DayNumber(stamp.year, stamp.month, stamp.day);
  // Strictly later: with 08:30 in the rule, 08:30 is not yet due and 08:31 is. The stamp's own
  // time plays no part.
  bool later = now.hour > rule.hour || (now.hour == rule.hour && now.minute > rule.minute);
  return passed >= rule.days && later;
}

}  // namespace qov::datecheck
