/*
 * Pins down the exact bytes of the events bulletin, from day suffixes and file names to complete
 * output in both layouts. The rendering tests share the Lists fixture, which holds one item for
 * each way a line can be prefixed.
 */
#include "bulletins/events_bulletin.h"

#include <gtest/gtest.h>

using namespace qov::bulletins;

namespace {

TEST(DateText, Suffixes) {
  struct Case {
    int day, month;
    const char* text;
  } cases[] = {{1, 1, "1st January"},  {2, 5, "2nd May"},      {3, 6, "3rd June"},
               {4, 2, "4th February"}, {11, 7, "11th July"},   {12, 8, "12th August"},
               {13, 9, "13th September"}, {21, 10, "21st October"}, {22, 3, "22nd March"},
               {23, 11, "23rd November"}, {30, 4, "30th April"}, {31, 12, "31st December"}};
  for (const Case& c : cases) EXPECT_EQ(DateText(c.day, c.month), c.text);
}

TEST(MonthDatesFile, ThreeLetters) {
  EXPECT_EQ(MonthDatesFile(1), "DATES.Jan");
  EXPECT_EQ(MonthDatesFile(9), "DATES.Sep");
  EXPECT_EQ(MonthDatesFile(12), "DATES.Dec");
}

TEST(TemplateHeadings, MacrosAndMissingLines) {
  // Macros match in any letter case, and both year macros on the second line are replaced. The
  // third heading has no line and comes back empty.
  EXPECT_EQ(TemplateHeadings("Born on %date (%YEAR)\r\n%Year %year\r\n", "1991", "2nd May"),
            (std::vector<std::string>{"Born on 2nd May (1991)", "1991 1991", ""}));
  EXPECT_EQ(TemplateHeadings("", "1991", "2nd May"), (std::vector<std::string>{"", "", ""}));
}

EventLists Lists() {
  EventLists l;
  l.born = {{"John Smith", "    ", ' '}, {"and his twin", "    ", 'C'}};
  l.happened = {{"Man on the moon", "1969", ' '}, {"Year 66", "  66", ' '}};
  // The rule character has no effect here, since reminders are rendered undated.
  l.reminders = {{"Club night", "    ", '2'}};
  return l;
}

TEST(RenderEvents, FixedHeadings) {
  // The last section's own empty line and the closing line end together make the two final CR LF
  // pairs.
  EXPECT_EQ(RenderEvents(Lists(), std::nullopt, "12th May"),
            "\r\n"
            "The following people were born on 12th May\r\n\r\n"
            "In ???? - John Smith\r\n"
            "          and his twin\r\n\r\n"
            "Other things which happened on this date were\r\n\r\n"
            "In 1969 - Man on the moon\r\n"
            "In   66 - Year 66\r\n\r\n"
            "Don't forget\r\n\r\n"
            "Club night\r\n\r\n"
            "\r\n");
  // The leading line end belongs to the fixed layout and appears even without events.
  EXPECT_EQ(RenderEvents(EventLists{}, std::nullopt, "1st June"),
            "\r\n No Special events known for Today!\r\n");
}

TEST(RenderEvents, TemplateHeadings) {
  std::vector<std::string> headings{"BORN", "HAPPENED", "REMEMBER"};
  EXPECT_EQ(RenderEvents(Lists(), headings, "12th May"),
            "BORN\r\n\r\nIn ???? - John Smith\r\n          and his twin\r\n"
            "\r\nHAPPENED\r\n\r\nIn 1969 - Man on the moon\r\nIn   66 - Year 66\r\n"
            "\r\nREMEMBER\r\n\r\nClub night\r\n"
            "\r\n");
  EventLists onlyReminders;
  onlyReminders.reminders = {{"Pay the phone bill", "    ", ' '}};
  // The output starts with an empty line although no section comes before the reminders.
  EXPECT_EQ(RenderEvents(onlyReminders, headings, "12th May"),
            "\r\nREMEMBER\r\n\r\nPay the phone bill\r\n\r\n");
  // With template headings nothing precedes the message.
  EXPECT_EQ(RenderEvents(EventLists{}, headings, "12th May"),
            " No Special events known for Today!\r\n");
}

}  // namespace
