// QOVTYPE3 as the sysop runs it: a coded file in, the bytes that reach the
// terminal out (SGR colours, glyphs, line ends, the More prompt).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/board.h"

namespace qov::test {
namespace {

const std::string kGrey = "\x1b[0;37;40m";
const std::string kEnd = "\x1b[0m";  // colours handed back at exit

const std::string kUsage =
    "\r\nQOVTYPE3 V3.55\r\n\r\nCorrect Syntax is :-\r\n\r\n  QOVTYPE3 <pathname> (/T)\r\n\r\n"
    "Where <pathname> is the name of the file to be typed to screen and\r\n"
    "/T is optional and will produce a monochrome TTY type of display.\r\n\r\n";

class TyperTest : public ::testing::Test {
 protected:
  RunResult Type(std::vector<std::string> args, const std::string& keys = "",
                 const std::string& charset = "cp437", int status = 0) {
    RunSpec spec;
    spec.program = "qovtype3";
    spec.args = std::move(args);
    spec.input = keys;
    spec.env = {{"QOV_CHARSET", charset}};
    RunResult r = board.Run(spec);
    EXPECT_EQ(r.exitCode, status);
    return r;
  }
  // Types one line of coded text in colour mode.
  std::string TypeOne(const std::string& line, const std::string& sw = "") {
    board.WriteText("ONE.TXT", {line});
    std::vector<std::string> args{"ONE.TXT"};
    if (!sw.empty()) args.push_back(sw);
    return Type(args).out;
  }
  Board board;
};

TEST_F(TyperTest, ColourCodesBecomeAttributes) {
  struct Row {
    const char* line;
    std::string out;
  } rows[] = {
      // Bright red (attribute 12), back to 7 for the rest.
      {"^C1^C31Alert^C0 ok", "\x1b[0;91;40mAlert" + kGrey + " ok\r\n "},
      // Brown on blue (0x16), lasting into the next line and up to the end.
      {"^C44^C33Text", "\x1b[0;33;44mText\r\n" + kGrey + " "},
      {"^c5^c47^c32x^C2^C8y", "\x1b[0;5;32;47mx\x1b[0;5;30;40my\r\n\x1b[0;5;37;40m "},
      {"^C7rev^Cplain", "\x1b[0;30;47mrev" + kGrey + "plain\r\n "},
      {"^C1^C123x", "\x1b[0;97;40m3x\r\n "},  // ^C12 changes nothing; the 3 is text
      {"^C36^C1^C9^C39^C48c", "\x1b[0;96;40mc\r\n\x1b[0;97;40m "},
      {"^X3Hello", kGrey + "3Hello\r\n "},
      {"Tab^Ix", kGrey + "Tab     x\r\n "},
      {"^Tplain^T^Aansi^A!", kGrey + "ansi!\r\n "},
      {"a^^b^q^1^ ^", kGrey + "a^b\r\n "},
      {"AB^H^Ix", kGrey + "AB\b \b       x\r\n "},  // ^H steps the tab counter back
      {"^Hx", kGrey + "x\r\n "},
      {"^Gbell^M", "\a" + kGrey + "bell\x1b[X\r\r\n "},
      {"x^Jy", kGrey + "x\x1b[X\x1b" "Dy\r\n "},
      {"^C44x^Ly", "\x1b[0;37;44mx" + kGrey + "\x1b[H\x1b[2J\x1b[0;37;44my\r\n" + kGrey + " "},
  };
  for (const Row& r : rows) EXPECT_EQ(TypeOne(r.line), r.out + kEnd) << r.line;
}

TEST_F(TyperTest, MonochromeShowsThePlainPartsInGrey) {
  EXPECT_EQ(TypeOne("^C1^C31Alert^Tplain^T^Aansi^A", "/t"), kGrey + "Alertplain\r\n " + kEnd);
  EXPECT_EQ(TypeOne("^C44x", "/TTY"), kGrey + "x\r\n " + kEnd);
}

TEST_F(TyperTest, RegionsAndDelayEndWithTheLine) {
  board.WriteText("R.TXT", {"^Thidden", "shown^D01", "slow"});
  EXPECT_EQ(Type({"r.txt"}).out, "\r\n" + kGrey + "shown\r\nslow\r\n " + kEnd);
}

TEST_F(TyperTest, CtrlZCodeEndsAtOnceButAByte26EndsTheFile) {
  board.WriteText("Z.TXT", {"ab^Zcd", "never"});
  EXPECT_EQ(Type({"Z.TXT"}).out, kGrey + "ab" + kEnd);
  board.WriteBytes("B.TXT", "one\r\n\x1a" "after\r\n");
  EXPECT_EQ(Type({"B.TXT"}).out, kGrey + "one\r\n " + kEnd);
}

TEST_F(TyperTest, ControlBytesAreShownNeverSent) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != 13 && b != 10 && b != 26 && b != '^') bytes += static_cast<char>(b);
  }
  board.WriteBytes("BIN.DAT", bytes + "\r\n");
  for (const char* charset : {"utf-8", "cp437"}) {
    std::string out = Type({"BIN.DAT"}, "", charset).out;
    for (std::size_t i = 0; i < out.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(out[i]);
      if (c == 27) {
        ASSERT_LT(i + 1, out.size());
        EXPECT_TRUE(out[i + 1] == '[' || out[i + 1] == 'D') << charset << " at " << i;
        continue;
      }
      // The bell and backspace bytes act, as on the PC screen; CR LF end lines.
      bool allowed = c == 7 || c == 8 || c == 13 || c == 10;
      EXPECT_FALSE((c < 32 || c == 127) && !allowed) << charset << " byte " << int(c) << " at " << i;
      // A raw terminal may take 128-159 as 8-bit controls (0x9B as CSI).
      if (std::string_view(charset) == "cp437") {
        EXPECT_FALSE(c >= 128 && c < 160) << "byte " << int(c) << " at " << i;
      }
    }
  }
  board.WriteBytes("S.TXT", "\x01\x1b\xc9\r\n");
  EXPECT_EQ(Type({"S.TXT"}, "", "utf-8").out, kGrey + "\xe2\x98\xba\xe2\x86\x90\xe2\x95\x94\r\n " + kEnd);
  // The letters of 128-159 go to a raw terminal as the plain ones nearest them.
  board.WriteBytes("S.TXT", "\x80\x82\x9b\x9f\xc9\r\n");
  EXPECT_EQ(Type({"S.TXT"}).out, kGrey + "Cecf\xc9\r\n " + kEnd);
}

// Lines "L1" ... as a file.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}
std::string Typed(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "L" + std::to_string(i) + "\r\n";
  return out;
}
const std::string kMore = "More Y/N: ";
const std::string kRubOut = "\r            \r";

TEST_F(TyperTest, PagesAfterEvery24Lines) {
  board.WriteText("P.TXT", Numbered(24));
  EXPECT_EQ(Type({"P.TXT"}, "\r").out, kGrey + Typed(1, 24) + kMore + kRubOut + " " + kEnd);
  board.WriteText("P.TXT", Numbered(50));
  // Other keys are ignored; y and RETURN go on; N stops at once.
  EXPECT_EQ(Type({"P.TXT"}, "xy\x1b[Bn").out,
            kGrey + Typed(1, 24) + kMore + kRubOut + Typed(25, 48) + kMore + " " + kEnd);
}

TEST_F(TyperTest, MorePromptKeepsTheColours) {
  std::vector<std::string> lines = Numbered(25);
  lines[0] = "^C1^C36L1";
  board.WriteText("C.TXT", lines);
  EXPECT_EQ(Type({"C.TXT"}, "Y").out,
            "\x1b[0;96;40m" + Typed(1, 24) + kMore + kRubOut + "L25\r\n\x1b[0;97;40m " + kEnd);
}

TEST_F(TyperTest, LongLinesComeInPiecesOf501) {
  std::vector<std::string> lines = Numbered(23);
  lines.push_back(std::string(501, 'a') + std::string(99, 'b'));
  board.WriteText("W.TXT", lines);
  std::string out = Type({"W.TXT"}, "\r").out;
  // The screen wraps after 80 columns; the second piece comes after the prompt.
  std::string first;
  for (int i = 0; i < 501; ++i) first += (i > 0 && i % 80 == 0 ? "\r\na" : "a");
  std::string second = std::string(80, 'b') + "\r\n" + std::string(19, 'b');
  EXPECT_EQ(out, kGrey + Typed(1, 23) + first + "\r\n" + kMore + kRubOut + second + "\r\n " + kEnd);
}

TEST_F(TyperTest, EndOfInputAtThePromptEndsTheProgram) {
  board.WriteText("P.TXT", Numbered(30));
  RunResult r = Type({"P.TXT"});
  EXPECT_EQ(r.out, kGrey + Typed(1, 24) + kMore + kEnd);
}

TEST_F(TyperTest, CommandLines) {
  board.WriteText("MENU.TXT", {"x"});
  // A bad command line is refused with status 2; asking for the text is no
  // failure.
  const struct {
    std::vector<std::string> args;
    int status;
  } usage[] = {{{}, 2}, {{"MENU.TXT", "/T", "x"}, 2}, {{"MENU.TXT", "/X"}, 2},
               {{"MENU.TXT", "T"}, 2}, {{"?"}, 0}, {{"/?x"}, 0}};
  for (const auto& c : usage) {
    RunResult r = Type(c.args, "", "cp437", c.status);
    EXPECT_EQ(r.out, kUsage) << c.args.size();
    EXPECT_EQ(r.err, c.status ? "qovtype3: Correct Syntax is : QOVTYPE3 <pathname> (/T)\n" : "");
  }
  EXPECT_EQ(Type({"menu.txt"}).out, kGrey + "x\r\n " + kEnd);
  RunResult missing = Type({"nofile.txt"}, "", "cp437", 1);
  EXPECT_EQ(missing.out, "Unable to open NOFILE.TXT\r\n\r\n");
  EXPECT_EQ(missing.err, "qovtype3: Unable to open NOFILE.TXT\n");
}

}  // namespace
}  // namespace qov::test
