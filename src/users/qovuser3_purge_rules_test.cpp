/*
 * Checks the day arithmetic, the switch parser and the expiry comparison that together decide who
 * is purged. The day numbers are held against fixed values and against the calendar of
 * std::chrono, the parser against a table, and the expiry against limits built with PurgeLimit
 * just as RunPurge builds them.
 */
#include "users/qovuser3_purge_rules.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace qov::users;
using qov::platform::PackedDate;

namespace {

TEST(DayNumber, FixedPoints) {
  EXPECT_EQ(DayNumber(1, 3, 1900), 694020);
  // Day 0 of month 0 takes the branch of months 3 to 12: 693500 - 31 - 2 + 475 - 15 = 693927.
  EXPECT_EQ(DayNumberOf(PackedDate{0}), 693927);
  EXPECT_EQ(DayNumber(1, 3, 1992) - DayNumber(28, 2, 1992), 2);
  EXPECT_EQ(DayNumber(1, 3, 1991) - DayNumber(28, 2, 1991), 1);
  // The century rule: 2000 can be divided by 400 and has a 29 February, 2100 has none.
  EXPECT_EQ(DayNumber(1, 3, 2000) - DayNumber(28, 2, 2000), 2);
  EXPECT_EQ(DayNumber(1, 3, 2100) - DayNumber(28, 2, 2100), 1);
}

// The walk goes through the century years 2000 and 2100 and starts from the fixed point 694020, so
// a gap or a repeated number at any month end shows up.
TEST(DayNumber, CountsEveryDayOnceFrom1900To2200) {
  using namespace std::chrono;
  sys_days first = year_month_day{year{1900}, month{3}, day{1}};
  sys_days last = year_month_day{year{2200}, month{1}, day{1}};
  for (sys_days d = first; d <= last; d += days{1}) {
    year_month_day ymd{d};
    int expected = 694020 + (d - first).count();
    // ASSERT stops at the first wrong day; one slip in the formula would otherwise fail for every
    // later day too.
    ASSERT_EQ(DayNumber(static_cast<int>(static_cast<unsigned>(ymd.day())),
                        static_cast<int>(static_cast<unsigned>(ymd.month())),
                        static_cast<int>(ymd.year())),
              expected)
        << static_cast<int>(ymd.year()) << "-" << static_cast<unsigned>(ymd.month()) << "-"
        << static_cast<unsigned>(ymd.day());
  }
}

struct SwitchCase {
  const char* argument;
  bool ok;
  bool ask;
  int days;
  PurgeSwitchError error;
};

class SwitchTable : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTable, Parses) {
  const SwitchCase& c = GetParam();
  ParsedPurgeSwitch parsed = ParsePurgeSwitch(c.argument);
  // Must be an ASSERT: the lines below read parsed.value, which may only be done when it is
  // present.
  ASSERT_EQ(parsed.value.has_value(), c.ok) << c.argument;
  if (c.ok) {
    EXPECT_EQ(parsed.value->ask, c.ask) << c.argument;
    EXPECT_EQ(parsed.value->days, c.days) << c.argument;
  } else {
    // The error has a meaning only without a value; rows that parse carry kNone merely to fill the
    // field.
    EXPECT_EQ(parsed.error, c.error) << c.argument;
  }
}

const auto kNone = PurgeSwitchError::NoDigits;
const auto kTooMany = PurgeSwitchError::TooManyDays;

// "/N:12345" and "/N:00030" fail on their fifth digit, while "/N:30days" passes because reading
// stops at the first character that is no digit. "/N30" has no colon, so its number is never
// looked at.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTable,
    ::testing::Values(SwitchCase{"/N:30", true, false, 30, kNone},
                      SwitchCase{"/n:0030", true, false, 30, kNone},
                      SwitchCase{"/p:30", true, true, 30, kNone},
                      SwitchCase{"/N:0", true, false, 0, kNone},
                      SwitchCase{"/N:9999", true, false, 9999, kNone},
                      SwitchCase{"/N:30days", true, false, 30, kNone},
                      SwitchCase{"/N:12345", false, false, 0, kTooMany},
                      SwitchCase{"/N:00030", false, false, 0, kTooMany},
                      // No digits is refused rather than taken as 0 days.
                      SwitchCase{"/N", false, false, 0, kNone},
                      SwitchCase{"/N30", false, false, 0, kNone},
                      SwitchCase{"/N:", false, false, 0, kNone},
                      SwitchCase{"/N:x30", false, false, 0, kNone}));

// The limit is 726983 - 30 = 726953, which is the number of 1 May itself. Equal is not below, so
// that user stays; 30 April is 726952 and goes.
TEST(Expired, ThirtyDaysOn31May1990) {
  std::int32_t limit = PurgeLimit(DayNumber(31, 5, 1990), 30);
  EXPECT_FALSE(Expired(PackedDate::FromYmd(1990, 5, 1), limit));
  EXPECT_TRUE(Expired(PackedDate::FromYmd(1990, 4, 30), limit));
  EXPECT_TRUE(Expired(PackedDate{0}, limit));
}

// With 0 days the limit is today's own number, so anyone who last called yesterday or earlier is
// removed.
TEST(Expired, ZeroDaysKeepsTodayOnly) {
  std::int32_t limit = PurgeLimit(DayNumber(31, 5, 1990), 0);
  EXPECT_FALSE(Expired(PackedDate::FromYmd(1990, 5, 31), limit));
  EXPECT_TRUE(Expired(PackedDate::FromYmd(1990, 5, 30), limit));
  // A last call in the future is no reason to remove anyone.
  EXPECT_FALSE(Expired(PackedDate::FromYmd(1991, 1, 1), limit));
}

TEST(Expired, NoDateIsBelowEveryLimitFromToday) {
  // The largest number of days gives the lowest limit, here 740132 - 9999 = 730133, still far
  // above the 693927 of an empty date.
  std::int32_t limit = PurgeLimit(DayNumber(31, 5, 2026), kMaxPurgeDays);
  EXPECT_TRUE(Expired(PackedDate{0}, limit));
}

}  // namespace
