/*
 * Checks the exact bytes that coded text sends in colour and plain mode, along with the recorded
 * colour, visible count and pauses that go with them. The tests write through the program's one
 * ColourOutput and drain the scripted terminal with Take, so bytes not taken stay in front of the
 * next expectation. Scheme lines are first applied to a local table, then loaded from files in the
 * board's directory into the shared instance.
 */
#include "runtime/colour_output.h"

#include <filesystem>
#include <fstream>

#include "harness/board.h"
#include "runtime/scripted_terminal_test.h"

namespace qov::runtime {
namespace {

class ColourOutputTest : public RuntimeTest {};

struct CodeCase {
  bool colour;
  std::string text;
  std::string sent;
  // Expected visibleCount: plain characters and "^^" count even inside a suppressed region (11 +
  // 10 = 21 in the region cases), while tab blanks and rub-outs leave it alone.
  int visible;
};

TEST_F(ColourOutputTest, CodeTable) {
  const CodeCase cases[] = {
      {true, "^X3Hello", "\x1b[0m\x1b[32mHello", 5},
      {false, "^X3Hello", "Hello", 5},
      {true, "^C1^C33Text", "\x1b[1m\x1b[33mText", 4},
      {true, "^C123", "\x1b[12m3", 1},
      {true, "^C", "\x1b[m", 0},
      {false, "^C33x", "x", 1},
      {true, "^X", "\x1b[0m\x1b[m", 0},
      {true, "^X6", "\x1b[0m\x1b[1;36m", 0},
      {true, "^X12", "\x1b[0m\x1b[m", 0},
      {true, "^X7x", "\x1b[0m\x1b[1;33mx", 1},
      {false, "Tab^Ix", "Tab     x", 4},
      {false, "12345678^Ix", "12345678        x", 9},
      {false, "abc^H^Ix", "abc\b \b      x", 4},
      {false, "^H^Ix", "\b \b        x", 1},
      {false, "abcdefghij^Ix", "abcdefghij      x", 11},
      {true, "^Acolour only^A^Tplain only^T", "colour only", 21},
      {false, "^Acolour only^A^Tplain only^T", "plain only", 21},
      {true, "^Tplain^C1 only^T!", "!", 11},
      {false, "abc^", "abc", 3},
      {false, "a^qb^1c^ d^.e", "abcde", 5},
      {false, "^^X", "^X", 2},
      {true, "^L", "\x1b[2J", 0},
      {false, "^L", "\f", 0},
      {true, "^G", "\a", 0},
      {false, "^G", "", 0},
      {false, "^Hx", "\b \bx", 1},
      {false, "^J^M", "\n\r", 0},
      {true, std::string("a\0b", 3), "a", 1},
  };
  for (const CodeCase& c : cases) {
    // A fresh instance drops the colour and mode of the previous case; it must be given term,
    // since the default is the console terminal.
    Colour() = ColourOutput(&term);
    Colour().colourMode = c.colour;
    WriteCoded(c.text);
    EXPECT_EQ(term.Take(), c.sent) << c.text << (c.colour ? " (colour)" : " (plain)");
    EXPECT_EQ(Colour().visibleCount, c.visible) << c.text;
  }
}

TEST_F(ColourOutputTest, FileViewerSendsNothingForClearScreenInPlainMode) {
  Colour() = ColourOutput(&term, ColourOptions{.plainFormFeed = false});
  WriteCoded("a^Lb");
  EXPECT_EQ(term.Take(), "ab");
}

TEST_F(ColourOutputTest, ColourCodesAreRecorded) {
  ColourOutput& out = Colour();
  out.colourMode = true;
  WriteCoded("^C1^C33Text");
  EXPECT_EQ(out.currentColour.bold, "1");
  EXPECT_EQ(out.currentColour.foreground, "33");
  WriteCoded("^X6");
  // The scheme's leading reset records 37 on 40 and clears bold, then "1" and "36" are recorded,
  // so the earlier 33 is gone.
  EXPECT_EQ(out.currentColour, (CurrentColour{"36", "40", "1", ""}));
  // Inside a plain-only region nothing reaches a colour caller, nothing is recorded.
  WriteCoded("^T^C44^T");
  EXPECT_EQ(out.currentColour.background, "40");
  // A plain caller's codes are neither sent nor recorded.
  out.colourMode = false;
  WriteCoded("^C5");
  EXPECT_EQ(out.currentColour.blink, "");
}

// A scheme changed between two texts is the one sent by the second, and
// recorded after it.
TEST_F(ColourOutputTest, SchemeCodeFollowsAChangedScheme) {
  ColourOutput& out = Colour();
  out.colourMode = true;
  // The second ^X1 is sent from the bytes kept by the first; changing the scheme below must make
  // them be built again.
  WriteCoded("^X1a^X1");
  EXPECT_EQ(term.Take(), "\x1b[0m\x1b[36ma\x1b[0m\x1b[36m");
  out.schemes[1].parameters = {"1", "33", ""};
  WriteCoded("^X1b");
  EXPECT_EQ(term.Take(), "\x1b[0m\x1b[1;33mb");
  EXPECT_EQ(out.currentColour, (CurrentColour{"33", "40", "1", ""}));
  // Numbers above 9 have no scheme: the reset is followed by an empty selection that records
  // nothing, so background 44 returns to 40.
  WriteCoded("^C44^X42");
  EXPECT_EQ(term.Take(), "\x1b[44m\x1b[0m\x1b[m");  // no scheme 42
  EXPECT_EQ(out.currentColour, (CurrentColour{"37", "40", "", ""}));
}

TEST_F(ColourOutputTest, ParameterRecordingRules) {
  const struct {
    std::string p;
    CurrentColour expect;
  } cases[] = {
      {"0", {"37", "40", "", ""}}, {"1", {"f", "b", "1", "k"}}, {"2", {"f", "b", "", "k"}},
      {"5", {"f", "b", "x", "5"}}, {"7", {"30", "47", "x", "k"}}, {"8", {"30", "40", "x", "k"}},
      {"3", {"f", "b", "x", "k"}}, {"9", {"f", "b", "x", "k"}}, {"35", {"35", "b", "x", "k"}},
      {"44", {"f", "44", "x", "k"}}, {"", {"f", "", "x", "k"}},
  };
  for (const auto& c : cases) {
    // Letters no parameter would record, so a field that was wrongly touched shows up. An empty
    // parameter falls through to the background and clears it.
    CurrentColour colour{"f", "b", "x", "k"};
    RecordParameter(c.p, colour);
    EXPECT_EQ(colour, c.expect) << "parameter '" << c.p << "'";
  }
}

TEST_F(ColourOutputTest, DelayPacesTheRestOfTheTextOnly) {
  WriteCoded("^D05ab");
  EXPECT_EQ(term.Take(), "ab");
  // ^D05 gives a delay of 5 * 10 = 50 before each of the two characters.
  EXPECT_EQ(term.sleeps, (std::vector<int>{50, 50}));
  EXPECT_GE(term.flushes, 2);
  term.sleeps.clear();
  WriteCoded("cd");
  EXPECT_TRUE(term.sleeps.empty());
  // Dropped characters cost no delay; an escape sequence waits once, whole.
  Colour().colourMode = true;
  // The "x" is dropped before pacing; the four bytes of ESC [ 1 m wait once for 4 * 10 = 40. "cd"
  // was not taken above, so it comes first.
  WriteCoded("^D01^Tx^T^C1");
  EXPECT_EQ(term.Take(), "cd\x1b[1m");
  EXPECT_EQ(term.sleeps, (std::vector<int>{40}));
}

TEST_F(ColourOutputTest, PauseCodeWaitsForReturn) {
  // The wait swallows "x" and "y"; the RETURN that ends it is written as a bare CR.
  term.Keys("xy\r");
  WriteCoded("a^Pb");
  EXPECT_EQ(term.Take(), "a\rb");
  EXPECT_TRUE(term.keys.empty());
}

TEST_F(ColourOutputTest, EndCodeStopsTheText) {
  WriteCoded("a^Zb");
  EXPECT_TRUE(term.ended);
  EXPECT_EQ(term.Take(), "a");
}

// A prompt's region or pacing never reaches what follows it, such as the
// echo of the caller's keys.
TEST_F(ColourOutputTest, RegionsAndPacingEndWithTheirText) {
  for (bool colour : {true, false}) {
    Colour().colourMode = colour;
    // ^T hides the prompt from a colour caller and ^A from a plain one, so each mode meets one
    // suppressed and one shown prompt.
    for (const char* prompt : {"^T^D05Prompt:", "^A^D05Prompt:"}) {
      WriteCoded(prompt);
      term.Take();
      term.sleeps.clear();
      PutChar('x');
      EXPECT_EQ(term.Take(), "x") << prompt;
      EXPECT_TRUE(term.sleeps.empty()) << prompt;
    }
  }
}

TEST_F(ColourOutputTest, SchemeLines) {
  const struct {
    std::string file;
    int scheme;
    std::array<std::string, 3> expect;
  } cases[] = {
      {"7 1;33;44", 7, {"1", "33", "44"}},
      {"6 1;36", 6, {"1", "36", ""}},
      {"2 44", 2, {"44", "", ""}},
      {"3 123;4567", 3, {"12", "45", ""}},
      {"4   1;  31", 4, {"1", "31", ""}},
      {"5x1;34;35;36", 5, {"1", "34", "35"}},
      {"8", 8, {"", "", ""}},
      {"A 1;2\r\n\r\n9 44", 9, {"44", "", ""}},
      {"1 31\r\n1 32", 1, {"32", "", ""}},
      // A line longer than 13 characters is read as pieces of 13.
      {"1 aaaaaaaaaaa2 44", 1, {"aa", "", ""}},
      {"1 aaaaaaaaaaa2 44", 2, {"44", "", ""}},
      {"9 31;32;33;34;35;3", 9, {"31", "32", "33"}},
  };
  for (const auto& c : cases) {
    ColourSchemes s = BuiltInSchemes();
    ApplySchemeFile(c.file, s);
    EXPECT_EQ(s[static_cast<std::size_t>(c.scheme)].parameters, c.expect) << c.file;
  }
  ColourSchemes s = BuiltInSchemes();
  // A line that does not start with a digit must leave all ten schemes alone.
  ApplySchemeFile("Z 1;2\r\n", s);
  for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(s[k].parameters, BuiltInSchemes()[k].parameters);
}

class SchemeFileTest : public ColourOutputTest {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR LF as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // The readers append the file name directly, so the separator has to be part of the directory.
  std::string Dir() const { return dir_.string() + "/"; }
  test::Board board_;
  // Declared after board_, because members are initialised in this order.
  std::filesystem::path dir_ = board_.dir();
};

TEST_F(SchemeFileTest, LoadedSchemesDriveTheSchemeCode) {
  Colour().colourMode = true;
  LoadColourSchemes(Dir());  // no file: built-in schemes stay
  WriteCoded("^X2");
  EXPECT_EQ(term.Take(), "\x1b[0m\x1b[33m");
  Write("COLOUR.HST", "2 44\r\n6 1;36\r\n");
  LoadColourSchemes(Dir());
  // Scheme 2 was already sent as 33, so its kept bytes must give way to the loaded 44; scheme 3 is
  // not in the file and stays built in.
  WriteCoded("^X2^X6^X3");
  EXPECT_EQ(term.Take(), "\x1b[0m\x1b[44m\x1b[0m\x1b[1;36m\x1b[0m\x1b[32m");
}

TEST_F(SchemeFileTest, KeyTemplateComesFromTheFirstLine) {
  std::string keyTemplate = "^X6(^X07*^X6)";
  ReadKeyTemplate(Dir(), keyTemplate);
  EXPECT_EQ(keyTemplate, "^X6(^X07*^X6)");
  Write("VERTICAL.MNU", "^X3[*]\r\nsecond\r\n");
  ReadKeyTemplate(Dir(), keyTemplate);
  EXPECT_EQ(keyTemplate, "^X3[*]");
  // The reader hands over at most 65 characters per line, so the last five are left out of the
  // template.
  Write("VERTICAL.MNU", std::string(70, 'k') + "\r\n");
  ReadKeyTemplate(Dir(), keyTemplate);
  EXPECT_EQ(keyTemplate, std::string(65, 'k'));
}

}  // namespace
}  // namespace qov::runtime
