/*
 * Checks BuildMasterLists on plain strings, without any files: which areas go in, how they are set
 * apart, and which lines reach the new list.
 */
#include "board/master_lists.h"

#include <gtest/gtest.h>

namespace qov::board {
namespace {

finder::FileArea Area(const char* name, std::uint16_t level, const char* members = "") {
  finder::FileArea a;
  a.areaDir = "/x";
  a.areaName = name;
  a.minLevel = level;
  a.memberList = members;
  return a;
}

// Only areas every caller may see go in; the new list takes the lines with
// the new mark from them alone.
TEST(MasterLists, OpenAreasOnlyAndTheirNewLines) {
  const std::string oldLine = "^C1^C33 OLD     .ZIP ^C37   2K ^C0^C37 An old one^C0";
  const std::string newLine = "^C1^C33 NEW     .ZIP ^C37   3K^C05+^C0^C37 A new one^C0";
  const std::string hidden = "^C1^C33 SECRET  .ZIP ^C37   4K^C05+^C0^C37 Members only^C0";
  // Two areas are closed for one reason each, level 7 and a member list; the last has a list of
  // blanks and must count as open.
  std::vector<finder::FileArea> areas = {Area("Open", 0), Area("Higher", 7), Area("Members", 0, "M.LST"),
                                         Area("Empty", 0), Area("Also open", 0, "  ")};
  std::vector<std::string> texts = {oldLine + "\r\n" + newLine + "\r\n", hidden + "\r\n",
                                    hidden + "\r\n", "", oldLine};
  MasterLists m = BuildMasterLists(areas, texts);
  // The empty area keeps its heading, and the last list gains the line end its text lacks.
  EXPECT_EQ(m.allFiles, "^X3Open^C0\r\n" + oldLine + "\r\n" + newLine + "\r\n\r\n^X3Empty^C0\r\n\r\n" +
                            "^X3Also open^C0\r\n" + oldLine + "\r\n");
  EXPECT_EQ(m.newFiles, newLine + "\r\n");
}

}  // namespace
}  // namespace qov::board
