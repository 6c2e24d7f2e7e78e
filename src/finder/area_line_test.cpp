/*
 * Checks the area-line parsers on plain strings, without touching a disk file. Whole lines go
 * through ParseAreaLine in both kinds, where the order of the fields decides which member each one
 * fills. The level and first-number rules are then tried directly on ParseLevel, IsCdStartLine and
 * CdStartNumber.
 */
#include "finder/area_line.h"

#include <gtest/gtest.h>

namespace qov::finder {
namespace {

TEST(AreaLine, BoardFieldsAreSplitAndTrimmed) {
  // A Board line is read as four fields, so the fifth, "extra", is dropped.
  FileArea a = ParseAreaLine("  C:\\FILES\\GAMES ; 5 ;  Games and more ; GAMERS.LST ;extra",
                             AreaLineKind::Board);
  EXPECT_EQ(a.areaDir, "C:\\FILES\\GAMES");
  EXPECT_EQ(a.minLevel, 5);
  EXPECT_EQ(a.areaName, "Games and more");
  EXPECT_EQ(a.memberList, "GAMERS.LST");
  EXPECT_EQ(a.listPath, "");
}

TEST(AreaLine, CdRomLineHasTheListPathAfterTheLevel) {
  FileArea a = ParseAreaLine("D:\\PD;2;D:\\LISTS\\PD.LST;Public domain", AreaLineKind::CdRom);
  EXPECT_EQ(a.areaDir, "D:\\PD");
  EXPECT_EQ(a.minLevel, 2);
  EXPECT_EQ(a.listPath, "D:\\LISTS\\PD.LST");
  EXPECT_EQ(a.areaName, "Public domain");
  EXPECT_EQ(a.memberList, "");
}

TEST(AreaLine, MissingFieldsStayEmpty) {
  FileArea a = ParseAreaLine("C:\\ONLY", AreaLineKind::Board);
  EXPECT_EQ(a.areaDir, "C:\\ONLY");
  EXPECT_EQ(a.areaName, "");
  EXPECT_EQ(a.memberList, "");
  // An empty line still yields an area, one with an empty areaDir; RunSearch ends its loop at the
  // first such area.
  EXPECT_EQ(ParseAreaLine("", AreaLineKind::Board).areaDir, "");
  EXPECT_EQ(ParseAreaLine(" ;3;Name", AreaLineKind::Board).areaDir, "");
}

TEST(AreaLine, FieldsAreCutToTheirWidthsBeforeTrimming) {
  // The 200 and 130 characters are cut to kAreaTextWidth (129), the 60 to kMemberListWidth (41).
  std::string longDir(200, 'D');
  std::string longList(60, 'M');
  FileArea a = ParseAreaLine(longDir + ";1;" + std::string(130, 'N') + ";" + longList,
                             AreaLineKind::Board);
  EXPECT_EQ(a.areaDir, std::string(129, 'D'));
  EXPECT_EQ(a.areaName, std::string(129, 'N'));
  EXPECT_EQ(a.memberList, std::string(41, 'M'));
  // A field whose first 129 characters are blanks is empty.
  EXPECT_EQ(ParseAreaLine(std::string(130, ' ') + "X;1", AreaLineKind::Board).areaDir, "");
}

TEST(AreaLine, LevelsThatAreNoNumberNeedTheHighestLevel) {
  // A sign is not a digit, so "-1" and "+3" count as no number. "99999999999" is all digits but
  // too large, and ends at the same 65535.
  struct Case {
    const char* field;
    int level;
  } cases[] = {
      {"0", 0}, {" 7 ", 7}, {"009", 9}, {"65535", 65535}, {"99999999999", 65535},
      {"", 65535}, {"five", 65535}, {"5x", 65535}, {"-1", 65535}, {"+3", 65535},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLevel(c.field), c.level) << c.field;
}

TEST(AreaLine, CdStartLine) {
  EXPECT_TRUE(IsCdStartLine("  S: 100  "));
  EXPECT_FALSE(IsCdStartLine("X: 100"));
  // The prefix is compared by exact case.
  EXPECT_FALSE(IsCdStartLine("s: 100"));
  EXPECT_EQ(CdStartNumber("S: 100"), 100);
  EXPECT_EQ(CdStartNumber("  S:   42 "), 42);
  EXPECT_EQ(CdStartNumber("S:100"), 100);
  EXPECT_EQ(CdStartNumber("S:"), std::nullopt);
  EXPECT_EQ(CdStartNumber("S: ten"), std::nullopt);
}

}  // namespace
}  // namespace qov::finder
