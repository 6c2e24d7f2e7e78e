/*
 * Checks the parsing of the area list on strings in memory, from colour codes through single lines
 * to whole lists. ReadMessageAreas, which needs a file, is not called here.
 */
#include "messages/message_areas.h"

#include <gtest/gtest.h>

using namespace qov::messages;

TEST(StripColourCodes, DropsCaretTheNextCharacterAndDigits) {
  struct Case { const char* in; const char* out; };
  // In "a^^5b" the second caret is the character taken by the first, so it starts no code of its
  // own and the 5 goes as a digit.
  for (const Case& c : {Case{"^C3General^C7 chat", "General chat"},
                        Case{"^C1Tech^C14 talk", "Tech talk"}, Case{"plain", "plain"},
                        Case{"end^", "end"}, Case{"^X", ""}, Case{"a^^5b", "ab"},
                        Case{"^C123x", "x"}})
    EXPECT_EQ(StripColourCodes(c.in), c.out) << c.in;
}

TEST(AreaLine, OnlyADirectory) {
  // Starts as true so that the test shows ParseAreaLine clearing the mark, not just leaving it
  // alone.
  bool start = true;
  MessageArea a = ParseAreaLine("C:\\BBS\\MAIL", &start);
  EXPECT_EQ(a.path, "C:\\BBS\\MAIL");
  EXPECT_EQ(a.level, 0);
  EXPECT_EQ(a.description, "");
  EXPECT_TRUE(PrivateAllowed(a));
  EXPECT_EQ(a.memberListFile, "");
  EXPECT_FALSE(start);
}

TEST(AreaLine, AllFieldsWithTheirRules) {
  bool start = false;
  MessageArea a =
      ParseAreaLine("  C:\\BBS\\TECH  ; S5 ; ^C1Tech^C14 talk ;No private;TECH.LST", &start);
  EXPECT_EQ(a.path, "C:\\BBS\\TECH");
  EXPECT_EQ(a.level, 5);
  EXPECT_TRUE(start);
  EXPECT_EQ(a.description, "Tech talk");
  EXPECT_FALSE(PrivateAllowed(a));
  EXPECT_EQ(a.memberListFile, "TECH.LST");
}

TEST(AreaLine, LevelRules) {
  struct Case { const char* field; int level; bool start; };
  // The level wraps at 256, so 300 gives 44; reading stops at the first character that is no
  // digit, so "x" gives 0.
  for (const Case& c : {Case{"S", 0, true}, Case{"s7", 7, true}, Case{"300", 44, false},
                        Case{"", 0, false}, Case{"x", 0, false}, Case{" 9 ", 9, false}}) {
    bool start = false;
    MessageArea a = ParseAreaLine(std::string("D;") + c.field, &start);
    EXPECT_EQ(a.level, c.level) << c.field;
    EXPECT_EQ(start, c.start) << c.field;
  }
}

TEST(AreaLine, FieldsAreCutToTheirWidths) {
  std::string line = std::string(200, 'P') + ";0;" + std::string(80, 'D') + ";" +
                     std::string(50, 'n') + ";" + std::string(50, 'M');
  // The null start mark must be accepted. The 80 D's are cut to 55 by the field window, the
  // 50-character options to 40 by their own width.
  MessageArea a = ParseAreaLine(line, nullptr);
  EXPECT_EQ(a.path.size(), 127u);
  EXPECT_LE(a.description.size(), 60u);
  EXPECT_EQ(a.privateOption.size(), 40u);
  EXPECT_EQ(a.memberListFile.size(), 40u);
  EXPECT_FALSE(PrivateAllowed(a));
}

TEST(MessageAreas, LaterStartMarkWinsAndEmptyLineEnds) {
  AreaList list = ParseMessageAreas({"A;S", "B;0", "C;s", "D", "", "E;S"});
  ASSERT_EQ(list.areas.size(), 4u);
  // Index 2 is "C;s"; the mark on E lies behind the empty line and is not seen.
  EXPECT_EQ(list.startArea, 2u);
}

TEST(MessageAreas, WithoutStartMarkTheFirstAreaStarts) {
  EXPECT_EQ(ParseMessageAreas({"A", "B"}).startArea, 0u);
}

TEST(MessageAreas, The65thLineIsNotUsed) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 65; ++i) lines.push_back("AREA" + std::to_string(i) + (i == 65 ? ";S" : ""));
  AreaList list = ParseMessageAreas(lines);
  EXPECT_EQ(list.areas.size(), 64u);
  EXPECT_EQ(list.areas.back().path, "AREA64");
  EXPECT_EQ(list.startArea, 0u);
}
