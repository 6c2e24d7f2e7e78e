#include "messages/text_util.h"

#include <gtest/gtest.h>

using namespace qov::messages;

TEST(TextUtil, TidyNameCutsOnlyTheFirstGap) {
  struct Case { const char* in; const char* out; };
  for (const Case& c : {Case{"  john    smith  ", "JOHN SMITH"}, Case{"a  b  c", "A B  C"},
                        Case{"", ""}, Case{"   ", ""}, Case{"sysop", "SYSOP"}})
    EXPECT_EQ(TidyName(c.in), c.out) << c.in;
}

// A stored user name compared where it stands, as if trimmed and with its
// first gap cut.
TEST(TextUtil, SameReducedNameComparesWithoutCopying) {
  struct Case { const char* stored; const char* name; bool same; };
  for (const Case& c : {Case{"JOHN SMITH", "JOHN SMITH", true}, Case{"  JOHN    SMITH ", "JOHN SMITH", true},
                        Case{"A  B  C", "A B  C", true}, Case{"A  B  C", "A B C", false},
                        Case{"JOHN SMITHSON", "JOHN SMITH", false}, Case{"JOHN", "JOHN", true},
                        Case{"JOHN", "JOHN SMITH", false}, Case{"john smith", "JOHN SMITH", false},
                        Case{"   ", "", true}, Case{"", "X", false}, Case{"JOHN  X", "JOHN  X", false}})
    EXPECT_EQ(SameReducedName(c.stored, c.name), c.same) << c.stored << " / " << c.name;
}

TEST(TextUtil, MemberListNameKeepsAtMostTwoWords) {
  struct Case { const char* line; const char* name; };
  for (const Case& c : {Case{"JOHN SMITH (TREASURER)", "JOHN SMITH"},
                        Case{"John A Smith", "JOHN A"}, Case{"  fred bloggs  ", "FRED BLOGGS"},
                        Case{"MARY", "MARY"}, Case{"JOHN SMITHSON", "JOHN SMITHSON"}})
    EXPECT_EQ(MemberListName(c.line), c.name) << c.line;
}

TEST(TextUtil, LeadingNumberSaturates) {
  EXPECT_EQ(LeadingNumber("123x", 1000), 123);
  EXPECT_EQ(LeadingNumber("99999999999999999999", 65), 65);
  EXPECT_EQ(LeadingNumber("x1", 10), 0);
}
