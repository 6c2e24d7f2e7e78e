/*
 * Feeds ParseSettings short lists of lines and checks either the fields it returns or that it
 * returns nothing, covering value cutting, defaults, length limits and refused files.
 */
#include "messages/settings.h"

#include <gtest/gtest.h>

using namespace qov::messages;

TEST(Settings, ValuesFollowTheFirstBlank) {
  // Keys match in either case and blanks around a value are dropped, so the hostmess line yields
  // C:\BBS\MSG.
  auto s = ParseSettings({"HOSTMAIN: C:\\BBS", "hostmess:   C:\\BBS\\MSG  ", "EDITOR: /usr/bin/nano",
                          "SYSOP: JOHN SMITH", "ANSWER: %>%", "VERSION: 3.1"});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->hostMain, "C:\\BBS");
  EXPECT_EQ(s->hostMess, "C:\\BBS\\MSG");
  EXPECT_EQ(s->editor, "/usr/bin/nano");
  EXPECT_EQ(s->sysop, "JOHN SMITH");
  EXPECT_EQ(s->answer, ">");
  EXPECT_FALSE(s->multiArea);
}

TEST(Settings, DefaultsAndCuts) {
  auto s = ParseSettings({"HOSTMAIN: X", "SYSOP: " + std::string(50, 'S'),
                          "ANSWER: >>>>>", "VERSION:  km3 "});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->editor, "QOVIEDIT.EXE");
  EXPECT_EQ(s->sysop.size(), 40u);
  EXPECT_EQ(s->answer, ">>>");
  EXPECT_TRUE(s->multiArea);  // HOSTMESS: may then be missing
}

TEST(Settings, KeyWithoutBlankGivesTheWholeLine) {
  // No blank follows the first key, so there is nowhere to cut and the value keeps the key.
  auto s = ParseSettings({"HOSTMAIN:C:\\BBS", "HOSTMESS: M", "SYSOP: S", "VERSION: 1"});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->hostMain, "HOSTMAIN:C:\\BBS");
}

TEST(Settings, FormatErrors) {
  using Lines = std::vector<std::string>;
  // Each list breaks one rule: a required key is missing, a key is unknown, or a blank stands
  // before the key.
  for (const Lines& lines : {Lines{"HOSTMAIN: X", "SYSOP: S", "VERSION: 1"},  // no HOSTMESS
                             Lines{"HOSTMAIN: X", "HOSTMESS: M", "VERSION: 1"},
                             Lines{"HOSTMESS: M", "SYSOP: S", "VERSION: KM"},
                             Lines{"HOSTMAIN: X", "HOSTMESS: M", "SYSOP: S"},
                             Lines{"HOSTMAIN: X", "SYSOP: S", "VERSION: KM", "COLOUR: 7"},
                             Lines{" HOSTMAIN: X", "SYSOP: S", "VERSION: KM"}})
    EXPECT_FALSE(ParseSettings(lines)) << lines[0];
}

TEST(Settings, AnEmptyLineEndsTheFile) {
  // JUNK is no known key, so success shows that reading stopped at the empty line.
  auto s = ParseSettings({"HOSTMAIN: X", "SYSOP: S", "VERSION: KM", "", "JUNK"});
  EXPECT_TRUE(s);
}
