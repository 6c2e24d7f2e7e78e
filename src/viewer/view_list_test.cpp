/*
 * Pins down how entry lines are split, how labels are built around the star and which typed
 * numbers count. The label cases are the delicate ones: a colour code takes up to two digits, so
 * the number must not be read as part of one.
 */
#include "viewer/view_list.h"

#include <gtest/gtest.h>

namespace qov::viewer {
namespace {

TEST(ViewList, EntrySplitsAtTheLastSemicolon) {
  auto e = ParseListEntry("^X3Master list; all areas;   C:\\BBS\\ALLFILES.TXT");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->description, "^X3Master list; all areas");
  EXPECT_EQ(e->fileName, "C:\\BBS\\ALLFILES.TXT");
  EXPECT_FALSE(ParseListEntry("no separator here"));
  auto empty = ParseListEntry(";NEWS.TXT");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->description, "");
  EXPECT_EQ(ParseListEntry("Long;" + std::string(200, 'F'))->fileName, std::string(129, 'F'));
}

TEST(ViewList, LabelPutsTheNumberAtTheStar) {
  EXPECT_EQ(BuildLabel("^X6(^X07*^X6)", 1), "^X6(^X071^X6)");
  EXPECT_EQ(BuildLabel("^X6(^X07*^X6)", 16), "^X6(^X0716^X6)");
  EXPECT_EQ(BuildLabel("No star ", 3), "No star 3");
  EXPECT_EQ(BuildLabel("[*] and *", 2), "[2] and *");
  EXPECT_EQ(BuildLabel("", 5), "5");
  // The two carets pair up as one code, so the second is not a lone caret and stays.
  EXPECT_EQ(BuildLabel("^^*", 5), "^^5");
  EXPECT_EQ(BuildLabel("^C12*", 5), "^C125");
  EXPECT_EQ(BuildLabel("^C0 *", 5), "^C0 5");
}

TEST(ViewList, CodesInFrontOfTheStarNeverTakeTheNumber) {
  EXPECT_EQ(BuildLabel("^C0*", 1), "^C0^K1");
  EXPECT_EQ(BuildLabel("^C*)", 12), "^C^K12)");
  EXPECT_EQ(BuildLabel("^X6*", 7), "^X6^K7");
  EXPECT_EQ(BuildLabel("^D1*", 7), "^D1^K7");
  EXPECT_EQ(BuildLabel("(^C0", 4), "(^C0^K4");  // appended number
  EXPECT_EQ(BuildLabel("(^*)", 4), "(4)");       // a lone caret would eat a digit
  // Dropping the last caret leaves ^X3 open for a second digit, so ^K goes in between.
  EXPECT_EQ(BuildLabel("^X3^", 4), "^X3^K4");
  EXPECT_EQ(BuildLabel(std::string("[\0*]", 4), 4), "[4");  // the text ends at a NUL
}

TEST(ViewList, EntryNumbers) {
  EXPECT_EQ(ParseEntryNumber("1", 2), 1u);
  EXPECT_EQ(ParseEntryNumber("16", 16), 16u);
  EXPECT_EQ(ParseEntryNumber("02", 2), 2u);
  // 17 is tried with a count of 16, the others with 2, so 3 fails on the count alone.
  for (const char* bad : {"", "0", "17", "3", "A", "1A", " 1", "00"})
    EXPECT_EQ(ParseEntryNumber(bad, bad == std::string("17") ? 16 : 2), std::nullopt) << bad;
}

}  // namespace
}  // namespace qov::viewer
