/*
 * Pins the decision tables of both editions and the refusal texts by fixed examples.
 */
#include "finder/access.h"

#include <gtest/gtest.h>

namespace qov::finder {
namespace {

using A = Access;

TEST(Access, StandardEdition) {
  // The cases sit on both sides of area level 9, where the rules change, and at the ends of the
  // 16-bit range. Caller 10 does worse at area 9 than caller 9, and area 10 refuses even level 9.
  struct Case {
    int caller, area;
    Access expected;
  } cases[] = {
      {5, 7, A::SearchableWithWarning}, {5, 9, A::Restricted},  {5, 10, A::RefusedSilently},
      {9, 9, A::Searchable},            {10, 9, A::RefusedSilently}, {9, 10, A::RefusedSilently},
      {7, 7, A::Searchable},            {0, 0, A::Searchable},   {65535, 3, A::Searchable},
      {0, 65535, A::RefusedSilently},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecideStandard(c.caller, c.area), c.expected) << c.caller << " " << c.area;
}

TEST(Access, MemberListEdition) {
  EXPECT_EQ(DecideMemberList(0, 50, true, true), A::Searchable);
  // Area level 0 would admit anyone, yet the failed member lookup decides.
  EXPECT_EQ(DecideMemberList(99, 0, true, false), A::MembersOnly);
  EXPECT_EQ(DecideMemberList(9, 9, false, false), A::Searchable);
  EXPECT_EQ(DecideMemberList(10, 9, false, false), A::Searchable);  // 9 is no special level
  EXPECT_EQ(DecideMemberList(8, 9, false, false), A::SearchableWithWarning);
}

TEST(Access, RefusalLines) {
  EXPECT_EQ(RefusalLine(A::MembersOnly), "^X4 Members only!^C0");
  EXPECT_EQ(RefusalLine(A::Restricted), "^X4 Restricted access!^C0");
  // A silent refusal has no line but still counts as refused.
  EXPECT_EQ(RefusalLine(A::RefusedSilently), "");
  EXPECT_TRUE(IsRefused(A::RefusedSilently));
  EXPECT_FALSE(IsRefused(A::SearchableWithWarning));
}

}  // namespace
}  // namespace qov::finder
