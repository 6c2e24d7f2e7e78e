#include "menu/macros.h"

#include <gtest/gtest.h>

using namespace qov::menu;

namespace {

CallerInfo John() {
  CallerInfo c;
  c.firstName = "JOHN";
  c.lastName = "SMITH";
  c.colourMode = true;
  c.lastOnText = "12-05-91";
  c.hostVersion = "KM3";
  return c;
}

struct MacroCase {
  const char* line;
  const char* expanded;
};

class Macros : public ::testing::TestWithParam<MacroCase> {};

TEST_P(Macros, Expand) {
  EXPECT_EQ(ExpandMacros(GetParam().line, John()), GetParam().expanded);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Macros,
    ::testing::Values(
        MacroCase{"RUN.EXE %first %LAST %ansi", "RUN.EXE JOHN SMITH Y"},
        MacroCase{"%VER %VER", "KM3 %VER"},                  // first occurrence only
        MacroCase{"%FIRSTNAME", "JOHNNAME"},
        MacroCase{"%HOTKEY%NEWUSER%DATELASTON", "NN12-05-91"},
        MacroCase{"X %LAST %FIRST", "X SMITH JOHN"},
        MacroCase{"no macros here", "no macros here"},
        MacroCase{"%", "%"},
        MacroCase{"DOOR.EXE %NODE %dropfile", "DOOR.EXE  "}));  // no node, no drop file

TEST(Macros, NodeAndDropFile) {
  CallerInfo c = John();
  c.node = 12;
  EXPECT_EQ(ExpandMacros("DOOR.EXE -n%node -d %DROPFILE", c, kCommandLineWidth, "/b/DOOR32.SYS"),
            "DOOR.EXE -n12 -d /b/DOOR32.SYS");
  EXPECT_TRUE(UsesDropFile("DOOR.EXE %DropFile"));
  EXPECT_FALSE(UsesDropFile("DOOR.EXE %DROP FILE %NODE"));
}

// A caller chooses his own name (and the host copies the date and version
// words as given), so no value may hold a macro that the line then expands:
// every name inside every text value stays as typed.
TEST(Macros, InsertedValuesAreNeverSearchedAgain) {
  const std::string names[] = {"%ANSI", "%FIRST",  "%LAST", "%HOTKEY",  "%DATELASTON",
                               "%NEWUSER", "%VER", "%NODE", "%DROPFILE"};
  std::string CallerInfo::*const fields[] = {&CallerInfo::firstName, &CallerInfo::lastName,
                                             &CallerInfo::lastOnText, &CallerInfo::hostVersion};
  const std::string line =
      "D F%FIRST L%LAST A%ANSI H%HOTKEY D%DATELASTON N%NEWUSER V%VER P%NODE %DROPFILE";
  for (const std::string& name : names) {
    for (auto field : fields) {
      for (const std::string& value : {name, "J" + name, name + "X", "%" + name}) {
        CallerInfo c = John();
        c.node = 3;
        c.*field = value;
        std::string expected = "D F" + c.firstName + " L" + c.lastName + " AY HN D" +
                               c.lastOnText + " NN V" + c.hostVersion + " P3 /n/%NODE/DOOR32.SYS";
        EXPECT_EQ(ExpandMacros(line, c, 400, "/n/%NODE/DOOR32.SYS"), expected) << "value " << value;
      }
    }
  }
}

// The text on both sides of a value never joins into a name, even when the
// value is empty.
TEST(Macros, TextAroundAnEmptyValueStaysAsWritten) {
  CallerInfo c = John();
  c.lastOnText = "";
  EXPECT_EQ(ExpandMacros("%%DATELASTONNEWUSER %NEWUSER", c), "%NEWUSER N");
}

// The width cuts the sysop's own text; a value is never cut.
TEST(Macros, OnlyTheSysopsTextIsCutAtItsWidth) {
  std::string line(120, 'x');
  line += " %FIRST";  // 127 characters
  CallerInfo c = John();
  c.firstName = std::string(41, 'N');
  EXPECT_EQ(ExpandMacros(line, c), std::string(120, 'x') + " " + c.firstName);
  EXPECT_EQ(ExpandMacros(std::string(140, 'y'), c), std::string(kCommandLineWidth, 'y'));
  EXPECT_EQ(ExpandMacros(std::string(126, 'y') + " %FIRST", c), std::string(126, 'y') + " %F");
}

// Blanks in the sysop's text end words; a value stays one word with the
// text it stands in, whatever blanks it holds.
TEST(Macros, ValuesStayInTheirWords) {
  CallerInfo c = John();
  c.lastName = "VAN DER BERG";
  c.node = 3;
  const std::string drop = "/srv/my board/QOVDROP/12/DOOR32.SYS";
  ExpandedLine line = ExpandLine({LinePiece{"DOOR.EXE  %DROPFILE L%LAST -n%NODE %VER,x", false}}, c,
                                 kCommandLineWidth, drop);
  EXPECT_EQ(line.words(), (std::vector<std::string>{"DOOR.EXE", drop, "LVAN DER BERG", "-n3", "KM3,x"}));
  EXPECT_EQ(line.text(), "DOOR.EXE  " + drop + " LVAN DER BERG -n3 KM3,x");
  // A value of blanks alone, or of nothing, is no word; next to text it is.
  c.lastName = " ";
  c.node.reset();
  EXPECT_EQ(ExpandLine({LinePiece{"D.EXE %LAST %NODE A%DROPFILE", false}}, c).words(),
            (std::vector<std::string>{"D.EXE", "A"}));
}

TEST(Macros, ValuesAreInsertedAsTyped) {
  CallerInfo c = John();
  c.firstName = "$(TOUCH${IFS}PWNED)";
  c.lastName = ";TOUCH";
  EXPECT_EQ(ExpandMacros("DOOR.EXE %FIRST %LAST", c), "DOOR.EXE $(TOUCH${IFS}PWNED) ;TOUCH");
}

}  // namespace
