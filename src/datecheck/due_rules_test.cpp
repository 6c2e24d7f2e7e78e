/*
 * Checks the day arithmetic, the option parser and both due decisions with fixed dates, without a
 * clock or a disk. The parser and DueByRule run over value-parameterized tables, so a new case is
 * one more row; the other two have plain tests.
 */
#include "datecheck/due_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace qov::datecheck;

namespace {

// With the fixed table 29 February and 1 March are both day 60 of the year (31 + 29 and 31 + 28 +
// 1), and 31 December is day 365, so the step into the next year is one day in leap years too.
TEST(DayNumber, FixedMonthTableWithoutLeapYears) {
  for (int year : {1990, 1996, 2000, 2024, 2026}) {
    EXPECT_EQ(DayNumber(year, 3, 1) - DayNumber(year, 2, 28), 1) << year;
    EXPECT_EQ(DayNumber(year, 2, 29), DayNumber(year, 3, 1)) << year;
    EXPECT_EQ(DayNumber(year + 1, 1, 1) - DayNumber(year, 12, 31), 1) << year;
  }
  EXPECT_EQ(DayNumber(2026, 5, 31), 2026L * 365 + 31 + 28 + 31 + 30 + 31);
}

struct OptionCase {
  const char* option;
  std::optional<DueRule> rule;
};

class OptionTable : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTable, Parses) {
  const OptionCase& c = GetParam();
  EXPECT_EQ(ParseDueRule(c.option), c.rule) << c.option;
}

// "/3650-18:30" fails through the same cut: its nine characters end at the separator and leave no
// minute.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionTable,
    ::testing::Values(OptionCase{"/7-18:30", DueRule{7, 18, 30}},
                      OptionCase{"/0-00.00", DueRule{0, 0, 0}},
                      // Only nine characters count: the minute reads as 3.
                      OptionCase{"/365-18:30", DueRule{365, 18, 3}},
                      OptionCase{"/3650-18:30", std::nullopt},
                      OptionCase{"/7", std::nullopt}, OptionCase{"7-18:30", std::nullopt},
                      OptionCase{"/-18:30", std::nullopt}, OptionCase{"/x-18:30", std::nullopt},
                      OptionCase{"/7-1a:30", std::nullopt}, OptionCase{"/7-18:3x", std::nullopt},
                      OptionCase{"/7-18", std::nullopt}, OptionCase{"/7-8:30", std::nullopt},
                      OptionCase{"/+7-18:30", std::nullopt}));

struct DueCase {
  DueRule rule;
  Moment stamp;
  Moment now;
  bool due;
};

class DueTable : public ::testing::TestWithParam<DueCase> {};

TEST_P(DueTable, Decides) {
  const DueCase& c = GetParam();
  EXPECT_EQ(DueByRule(c.rule, c.stamp, c.now), c.due);
}

// Days are counted by calendar date, not by 24 hours: a stamp of 23:59 is one day old at 00:01.
// The whole minute must be over, so 18:30:59 fails and 18:31:00 passes, and 19:00 shows that hour
// and minute are compared as one time. The last row gives 151 - 1 - 365 = -215 days, below even a
// limit of 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, DueTable,
    ::testing::Values(
        DueCase{{7, 0, 0}, {2026, 5, 25, 12, 0, 0}, {2026, 5, 31, 12, 0, 0}, false},
        DueCase{{7, 0, 0}, {2026, 5, 24, 12, 0, 0}, {2026, 5, 31, 12, 0, 0}, true},
        DueCase{{1, 18, 30}, {2026, 5, 30, 12, 0, 0}, {2026, 5, 31, 18, 30, 59}, false},
        DueCase{{1, 18, 30}, {2026, 5, 30, 12, 0, 0}, {2026, 5, 31, 18, 31, 0}, true},
        DueCase{{1, 18, 30}, {2026, 5, 30, 12, 0, 0}, {2026, 5, 31, 19, 0, 0}, true},
        DueCase{{1, 0, 0}, {2026, 5, 30, 12, 0, 0}, {2026, 5, 31, 0, 0, 30}, false},
        DueCase{{1, 0, 0}, {2026, 5, 30, 23, 59, 0}, {2026, 5, 31, 0, 1, 0}, true},
        DueCase{{1, 0, 0}, {2026, 5, 31, 0, 0, 0}, {2026, 5, 31, 23, 0, 0}, false},
        // A stamp in the future is never due.
        DueCase{{0, 0, 0}, {2027, 1, 1, 0, 0, 0}, {2026, 5, 31, 12, 0, 0}, false}));

// The time of day plays no part: midnight and 23:59:59 of one date are the same day.
TEST(DueToday, ComparesYearMonthAndDay) {
  EXPECT_FALSE(DueToday({2026, 5, 31, 0, 0, 0}, {2026, 5, 31, 23, 59, 59}));
  EXPECT_TRUE(DueToday({2025, 5, 31, 12, 0, 0}, {2026, 5, 31, 12, 0, 0}));
  EXPECT_TRUE(DueToday({2026, 4, 30, 12, 0, 0}, {2026, 5, 31, 12, 0, 0}));
  EXPECT_TRUE(DueToday({2026, 5, 30, 12, 0, 0}, {2026, 5, 31, 12, 0, 0}));
}

}  // namespace
