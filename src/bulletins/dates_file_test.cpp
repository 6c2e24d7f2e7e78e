/*
 * Checks the dates code in three layers: the column split of ParseDateLine, the repeat rules of
 * RuleApplies and the line-by-line state of EventPicker. The first two are tested on single lines,
 * with the earlier outcome passed in by hand. The picker tests feed several lines to one object,
 * because continuations and the full state depend on what came before.
 */
#include "bulletins/dates_file.h"

#include <gtest/gtest.h>

using namespace qov::bulletins;

namespace {

// The weekday is taken as given and not worked out from the date, so each caller must pass one
// that fits, 0 for Sunday.
EventDay Day(int year, int month, int day, int dayOfWeek) { return {year, month, day, dayOfWeek}; }

TEST(ParseDateLine, Columns) {
  DateLine d = ParseDateLine("S07201969 Man on the moon");
  EXPECT_EQ(d.category, 'S');
  EXPECT_EQ(d.month, "07");
  EXPECT_EQ(d.day, "20");
  EXPECT_EQ(d.year, "1969");
  EXPECT_EQ(d.rule, ' ');
  EXPECT_EQ(d.text, "Man on the moon");
  DateLine shortLine = ParseDateLine("B05");
  // The day columns lie past the end of "B05" and read as blanks, which is not the same as "00":
  // such a line matches no day.
  EXPECT_EQ(shortLine.day, "  ");
  EXPECT_EQ(shortLine.year, "    ");
  EXPECT_EQ(shortLine.text, "");
  // Ten columns of fields and 100 letters make 110 characters; the text stops at column 81, which
  // leaves 71.
  EXPECT_EQ(ParseDateLine(std::string(10, 'x') + std::string(100, 't')).text, std::string(71, 't'));
}

// Most rules appear with a day that fits and one that does not. Day 32 shows how they differ: with
// a blank rule it matches no date, but with B it lies above every day of January and so applies
// even on the 31st.
TEST(RuleApplies, Table) {
  struct Case {
    const char* line;
    EventDay today;
    bool previous;
    bool applies;
  } cases[] = {
      {"B0512     John Smith", Day(2026, 5, 12, 2), true, true},
      {"B0512     John Smith", Day(2026, 5, 13, 3), true, false},
      {"B0512     John Smith", Day(2026, 6, 12, 5), true, false},
      {"S07201969 Man on the moon", Day(2026, 7, 20, 1), true, true},
      {"R0000    2Club night", Day(2026, 6, 1, 1), true, true},   // a Monday
      {"R0000    2Club night", Day(2026, 6, 2, 2), true, false},
      {"R0000    1Sunday", Day(2026, 5, 31, 0), true, true},
      {"R0000    7Saturday", Day(2026, 5, 30, 6), true, true},
      {"R1225    BChristmas is coming", Day(2026, 12, 1, 2), true, true},
      {"R1225    BChristmas is coming", Day(2026, 12, 24, 4), true, true},
      {"R1225    BChristmas is coming", Day(2026, 12, 25, 5), true, false},
      {"R1225    BChristmas is coming", Day(2026, 11, 20, 5), true, false},
      {"O01011992ONew year party", Day(1992, 1, 1, 3), true, true},
      {"O01011992ONew year party", Day(1993, 1, 1, 5), true, false},
      {"O0101    ONo year", Day(1992, 1, 1, 3), true, false},
      {"S0000    CMore", Day(2026, 3, 3, 2), true, true},
      {"S0000    CMore", Day(2026, 3, 3, 2), false, false},
      {"B1312     Month thirteen", Day(2026, 12, 12, 6), true, false},
      {"B0132     Day thirty-two", Day(2026, 1, 31, 6), true, false},
      {"R0132    BDay thirty-two", Day(2026, 1, 31, 6), true, true},
      {"B 512     Blank in month", Day(2026, 5, 12, 2), true, false},
      {"B0512    bLower-case rule", Day(2026, 5, 12, 2), true, false},
      {"B05", Day(2026, 5, 12, 2), true, false},
      {"B0512", Day(2026, 5, 12, 2), true, true},
  };
  for (const Case& c : cases) {
    // The previous outcome matters only to the C lines; the other rows pass true and would give
    // the same result with false.
    EXPECT_EQ(RuleApplies(ParseDateLine(c.line), c.today, c.previous), c.applies) << c.line;
  }
}

std::vector<std::string> Texts(const std::vector<EventItem>& items) {
  std::vector<std::string> out;
  for (const EventItem& i : items) out.push_back(i.text);
  return out;
}

// One run of lines follows the continuation state. The comment line leaves it alone, so "Still
// more" is taken, while the line for the 13th clears it and "Not shown" is dropped although its
// own date matches. The unknown category clears it again before the reminder continuation.
TEST(EventPicker, ListsAndContinuation) {
  EventPicker picker(Day(2026, 5, 12, 2));
  for (const char* line : {
           "b0512     Born",         // categories in any case
           "S0512    CBorn, more",   // continues an applied line
           "*0000     a comment keeps the state",
           "S0512    CStill more",
           "S0513     Not today",
           "S0512    CNot shown",    // after a line that did not apply
           "X0512     Unknown category",
           "R0512    CNot shown either",
           "o0512     Reminder",
           "r0000     Every day",
       }) {
    EXPECT_TRUE(picker.Take(line));
  }
  EXPECT_EQ(Texts(picker.lists().born), (std::vector<std::string>{"Born"}));
  // A continuation goes to the list of its own category, so "Born, more" lands here although the
  // line it continues was a birth.
  EXPECT_EQ(Texts(picker.lists().happened), (std::vector<std::string>{"Born, more", "Still more"}));
  EXPECT_EQ(Texts(picker.lists().reminders), (std::vector<std::string>{"Reminder", "Every day"}));
  EXPECT_EQ(picker.lists().happened[0].rule, 'C');
}

TEST(EventPicker, ContinuationStateStartsApplied) {
  EventPicker picker(Day(2026, 5, 12, 2));
  // With no line before it, a continuation is taken because previousApplied_ starts as true.
  picker.Take("S0000    CFirst line continues");
  EXPECT_EQ(picker.lists().happened.size(), 1u);
}

TEST(EventPicker, StopsWhenAListIsFull) {
  EventPicker picker(Day(2026, 5, 12, 2));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(picker.Take("R0000     reminder"));
  // The tenth reminder is stored, and false only says that no more lines are wanted.
  EXPECT_FALSE(picker.Take("R0000     tenth"));
  EXPECT_TRUE(picker.full());
  // One full list closes the picker for all categories, even with the birth list still empty.
  EXPECT_FALSE(picker.Take("B0000     too late"));
  EXPECT_TRUE(picker.lists().born.empty());
}

}  // namespace
