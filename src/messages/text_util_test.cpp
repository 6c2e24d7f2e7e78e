/*
 * Checks the name forms and the number reader against small tables of inputs and expected results.
 */
#include "messages/text_util.h"

#include <gtest/gtest.h>

using namespace qov::messages;

TEST(TextUtil, TidyNameCutsOnlyTheFirstGap) {
  struct Case { const char* in; const char* out; };
  for (const Case& c : {Case{"  john    smith  ", "JOHN SMITH"}, Case{"a  b  c", "A B  C"},
                        Case{"", ""}, Case{"   ", ""}, Case{"sysop", "SYSOP"}})
    EXPECT_EQ(TidyName(c.in), c.out) << c.in;
}

TEST(TextUtil, MemberListNameKeepsAtMostTwoWords) {
  struct Case { const char* line; const char* name; };
  // A middle initial counts as the second word, so "John A Smith" loses the surname.
  for (const Case& c : {Case{"JOHN SMITH (TREASURER)", "JOHN SMITH"},
                        Case{"John A Smith", "JOHN A"}, Case{"  fred bloggs  ", "FRED BLOGGS"},
                        Case{"MARY", "MARY"}, Case{"JOHN SMITHSON", "JOHN SMITHSON"}})
    EXPECT_EQ(MemberListName(c.line), c.name) << c.line;
}

TEST(TextUtil, LeadingNumberSaturates) {
  EXPECT_EQ(LeadingNumber("123x", 1000), 123);
  // Twenty nines do not fit a 64-bit long, so the limit has to stop the loop before the value
  // overflows.
  EXPECT_EQ(LeadingNumber("99999999999999999999", 65), 65);
  EXPECT_EQ(LeadingNumber("x1", 10), 0);
}
