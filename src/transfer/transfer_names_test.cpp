/*
 * Checks the two name rules against tables of examples: typed names that are refused or let
 * through, and the name an upload ends up with.
 */
#include "transfer/transfer_names.h"

#include <gtest/gtest.h>

namespace qov::transfer {
namespace {

TEST(TransferNames, TypedNamesStayInsideTheAreas) {
  // "A..B" names no parent directory, yet it is refused, since ".." counts anywhere in a name.
  for (const char* bad : {"..\\USER.HST", "../etc/passwd", "/etc/passwd", "\\HOST\\USER.HST",
                          "C:USER.HST", "D:\\FILES\\A.ZIP", "..", "A..B"})
    EXPECT_TRUE(NameLeavesArea(bad)) << bad;
  for (const char* good : {"CHESS.ZIP", "*.ZIP", "CH?SS.*", "readme"})
    EXPECT_FALSE(NameLeavesArea(good)) << good;
}

TEST(TransferNames, UploadNamesAreMadeSafe) {
  struct Case {
    std::string received;
    std::optional<std::string> safe;
  };
  // Only the last point splits a name, so "tar" falls in the base and is cut off at 8 characters.
  // An escape sequence loses its ESC and "[" but keeps "2J".
  for (const Case& c : std::vector<Case>{
           {"chess.zip", "CHESS.ZIP"},
           {"a-very-long-name-indeed.tar.gz", "A-VERY-L.GZ"},
           {"../../etc/passwd", "PASSWD"},
           {"C:\\DOS\\COMMAND.COM", "COMMAND.COM"},
           {"^X4RED^C0.TXT", "RED.TXT"},
           {std::string("BE\x07L\x1b[2J.TXT"), "BEL2J.TXT"},
           {"readme", "README"},
           {"report.backup", "REPORT.BAC"},
           {"two words.doc", "TWOWORDS.DOC"},
           {"xxxxxxxx.xxx", std::nullopt},
           {".profile", std::nullopt},
           {"^^^^", std::nullopt},
           {"", std::nullopt},
       })
    EXPECT_EQ(SafeUploadName(c.received), c.safe) << c.received;
}

}  // namespace
}  // namespace qov::transfer
