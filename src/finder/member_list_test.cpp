/*
 * Checks how list lines and caller names are reduced, how they are compared, and how a list file
 * is read. The first two tests work on strings alone; the last writes a small list into the test
 * directory and removes it afterwards.
 */
#include "finder/member_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace qov::finder {
namespace {

TEST(MemberList, LineKeepsItsFirstTwoWords) {
  EXPECT_EQ(MemberLineText("  john    smith   (sysop's friend)"), "JOHN SMITH");
  EXPECT_EQ(MemberLineText("Anna"), "ANNA");
  EXPECT_EQ(MemberLineText("   "), "");
  EXPECT_EQ(CallerMemberText("  John ", " Smith "), "JOHN SMITH");
}

TEST(MemberList, MatchesOnlyTheCallersOwnName) {
  const std::string caller = CallerMemberText("JOHN", "SMITH");
  EXPECT_TRUE(MemberLineMatches("  john    smith   (remark)", caller));
  EXPECT_FALSE(MemberLineMatches("JOHN SMITHSON", caller));
  EXPECT_FALSE(MemberLineMatches("JOHN", caller));
  // The caller's own wildcards are plain characters.
  EXPECT_FALSE(MemberLineMatches("JOHN SMITH", CallerMemberText("*", "")));
  EXPECT_FALSE(MemberLineMatches("JOHN SMITH", CallerMemberText("J*", "S*")));
  EXPECT_FALSE(MemberLineMatches("JOHN SMITH", CallerMemberText("????", "?????")));
  EXPECT_TRUE(MemberLineMatches("J* S*", CallerMemberText("J*", "S*")));
}

TEST(MemberList, ReadsTheFile) {
  std::string dir = ::testing::TempDir();
  std::string path = dir + "/members_test.lst";
  {
    // The inner block closes the stream, so the list is on disk before IsMember opens it.
    std::ofstream f(path, std::ios::binary);
    f << "ANNA BELL\r\n\r\n  john   smith  x\r\n";
  }
  EXPECT_EQ(IsMember(path, "JOHN SMITH"), MemberLookup::Member);
  EXPECT_EQ(IsMember(path, "JOHN SMYTH"), MemberLookup::NotMember);
  EXPECT_EQ(IsMember(dir + "/no_such_members.lst", "JOHN SMITH"), MemberLookup::ListMissing);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace qov::finder
