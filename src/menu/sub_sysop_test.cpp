/*
 * Checks the sub-sysop lookup from the inside out: the name built, one line compared, then a whole
 * list in a temporary file.
 */
#include "menu/sub_sysop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace qov::menu;

namespace {

CallerInfo Caller(const char* first, const char* last) {
  CallerInfo c;
  c.firstName = first;
  c.lastName = last;
  return c;
}

TEST(SubSysop, NameOfTheCaller) {
  EXPECT_EQ(SubSysopName(Caller("john", "SMITH")), "JOHN SMITH");
  EXPECT_EQ(SubSysopName(CallerInfo{}), "   ");
  // 41 letters, a blank and one more letter make 43 characters, cut to 41.
  EXPECT_EQ(SubSysopName(Caller(std::string(41, 'F').c_str(), "L")).size(), 41u);
}

TEST(SubSysop, WildcardsInTheCallersNameAreLiteral) {
  EXPECT_TRUE(SubSysopLineMatches("john smith", "JOHN SMITH"));
  EXPECT_FALSE(SubSysopLineMatches("JOHN SMITH ", "JOHN SMITH"));  // lines keep their blanks
  EXPECT_FALSE(SubSysopLineMatches("JOHN SMITH", "* *"));
  EXPECT_FALSE(SubSysopLineMatches("JOHN SMITH", "J?HN SMITH"));
  EXPECT_TRUE(SubSysopLineMatches("* *", "* *"));
}

TEST(SubSysop, ListFile) {
  std::string path = ::testing::TempDir() + "qov_subsysop_test.lst";
  {
    // Binary mode writes the CR LF line ends as they stand on any platform.
    std::ofstream f(path, std::ios::binary);
    f << "MARY JONES\r\n* *\r\njohn smith\r\n";
  }
  EXPECT_TRUE(IsSubSysop(path, Caller("JOHN", "SMITH")));
  EXPECT_TRUE(IsSubSysop(path, Caller("*", "*")));  // the sysop's own odd line, literally
  // This name is "* ", which as a real wildcard pattern would match the line "* *".
  EXPECT_FALSE(IsSubSysop(path, Caller("*", "")));
  // The start of a listed name is not enough.
  EXPECT_FALSE(IsSubSysop(path, Caller("JOHN", "SMIT")));
  EXPECT_FALSE(IsSubSysop(path + ".missing", Caller("JOHN", "SMITH")));
  std::remove(path.c_str());
}

}  // namespace
