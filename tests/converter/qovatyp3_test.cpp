// QOVATYP3 as the caller and the sysop see it: the screens byte for byte,
// the converted file, and which refusals reach "SYSTEM.ERR".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "harness/board.h"

namespace qov::test {
namespace {

// Drives the converter in its two modes. Given a text and a directory it shows the text in pages,
// and the keys in the input string answer its prompts; with AE it asks for an output name, ended
// by RETURN, and writes the converted text there. Tests put files on the fixture's board, start
// the program through Run, which also checks the exit status, and compare output and files with
// exact bytes. Where a test needs another working directory, environment variables or an input
// that stays open, it fills a RunSpec itself.
const std::string kEsc = "\x1b[";
const std::string kBanner = "\r\nQOVATYP3 v3.56\r\n\r\n";
// The prompt is wiped by returning to column one and printing blanks over it: 16 blanks cover its
// 10 characters. The RETURN prompt below has 17 characters under 24 blanks and no second carriage
// return, so the tests add what follows.
const std::string kMoreCleared = "More? Y/N \r" + std::string(16, ' ') + "\r";
const std::string kReturnCleared = "Press: [RETURN]..\r" + std::string(24, ' ');

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

std::string Shown(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

class ConverterTest : public ::testing::Test {
 protected:
  // The fixed date is what makes the SYSTEM.ERR lines predictable: 2026-05-31 appears there as
  // 31-05-26. A test that expects a failing run must pass its status.
  RunResult Run(std::vector<std::string> args, std::string input = "", int status = 0) {
    RunSpec spec;
    spec.program = "qovatyp3";
    spec.args = std::move(args);
    spec.input = std::move(input);
    spec.fakeTime = "2026-05-31 12:00:00";
    RunResult r = board.Run(spec);
    EXPECT_EQ(r.exitCode, status);
    EXPECT_FALSE(r.timedOut);
    return r;
  }
  // GoogleTest builds a new fixture for each test, so files do not carry over from one test to the
  // next, only between runs inside one.
  Board board;
};

TEST_F(ConverterTest, PagesOfTwentyLinesThenTheReturnPrompt) {
  board.WriteText("NEWS.TXT", Numbered(25));
  RunResult r = Run({"news.txt", "."}, "xy\r");
  EXPECT_EQ(r.out, kBanner + Shown(1, 20) + kMoreCleared + Shown(21, 25) + kReturnCleared + "\r\n");
}

// The prompt comes after the twentieth line even though nothing follows it, so two RETURNs are
// needed: one for "More?", one for the last prompt. CN leaves out the banner.
TEST_F(ConverterTest, TwentyLinesAskOnceAndReturnIsTheGoOnKey) {
  board.WriteText("NEWS.TXT", Numbered(20));
  RunResult r = Run({"NEWS.TXT", board.dir(), "CN"}, "\r\r");
  EXPECT_EQ(r.out, Shown(1, 20) + kMoreCleared + kReturnCleared + "\r\n");
}

TEST_F(ConverterTest, NStopsAtOnce) {
  board.WriteText("NEWS.TXT", Numbered(45));
  RunResult r = Run({"NEWS.TXT", ".", "CN"}, "n");
  EXPECT_EQ(r.out, Shown(1, 20) + kMoreCleared);
}

// COLOUR.HST maps a scheme number to its SGR parameters: "3 44" makes ^X3 send a reset and then
// 44, where the convert test below gets 32 without it. ^C1 adds bold with no reset before it.
TEST_F(ConverterTest, ColourModeWithTheBoardsSchemes) {
  board.WriteText("NEWS.TXT", {"^X3Hi ^C1bold", "^X6six"});
  board.WriteText("COLOUR.HST", {"3 44", "6 1;35"});
  RunResult r = Run({"NEWS.TXT", ".", "AY"}, "\r");
  EXPECT_EQ(r.out, kEsc + "2J" + kEsc + "0mQOVATYP3 v3.56\r\n\r\n" + kEsc + "0m" +  //
                       kEsc + "0m" + kEsc + "44mHi " + kEsc + "1mbold\r\n" +           //
                       kEsc + "0m" + kEsc + "1;35msix\r\n" +                           //
                       kEsc + "0m" + kEsc + "36m" +                                    //
                       kEsc + "0m" + kEsc + "36mPress: " + kEsc + "0m" + kEsc +        //
                       "33m[RETURN]..\r" + std::string(24, ' ') + kEsc + "0m\r\n" +    //
                       kEsc + "0m");
}

// Exactly twenty lines put both prompts next to each other, so one search covers the pair; the
// rest of the output is not checked here.
TEST_F(ConverterTest, ColourMorePromptRestoresTheColourOfTheText) {
  std::vector<std::string> lines(20, "x");
  lines[0] = "^C1^C33x";
  board.WriteText("NEWS.TXT", lines);
  RunResult r = Run({"NEWS.TXT", ".", "CN", "AY"}, "y\r");
  std::string scheme8 = kEsc + "0m" + kEsc + "36m";
  std::string more = kEsc + "0m" + scheme8 + scheme8 + "More? " + kEsc + "0m" + kEsc +
                     "33mY/N " + kEsc + "0m" + kEsc + "1;;33;m\r" + std::string(16, ' ') + "\r";
  EXPECT_NE(r.out.find("x\r\n" + more + scheme8 + scheme8 + "Press"), std::string::npos)
      << r.out;
}

// Twenty-two lines would bring up the "More?" prompt on screen, but a conversion does not page.
// The first run names no directory, so ^X3 becomes 32 although COLOUR.HST lies in the current
// directory. The ^D leaves nothing in the file.
TEST_F(ConverterTest, ConvertModeWritesACleanAnsiFile) {
  std::vector<std::string> lines = Numbered(22);
  lines[0] = "^X3green ^C1^C33bold ^X6six^D";
  board.WriteText("NEWS.TXT", lines);
  board.WriteText("COLOUR.HST", {"3 44"});
  std::string body = Shown(2, 22) + kEsc + "0m\r\n";

  RunResult r = Run({"NEWS.TXT", "AE"}, "out.ans\r");
  EXPECT_EQ(r.out, "\r\nEnter output filename    : out.ans\r\nPlease wait ....\r\n");
  EXPECT_EQ(board.Read("out.ans"), kEsc + "0m" + kEsc + "32mgreen " + kEsc + "1m" + kEsc +
                                       "33mbold " + kEsc + "0m" + kEsc + "1;36msix\r\n" + body);

  // With the directory the board's schemes apply; switches before AE are not looked at.
  r = Run({"NEWS.TXT", board.dir(), "XX", "AE", "CN"}, "OTHER.ANS\r");
  EXPECT_EQ(r.out, "\r\nEnter output filename    : OTHER.ANS\r\nPlease wait ....\r\n");
  // Fifteen bytes are the 4 of the reset, the 5 of the colour sequence and the 6 of "green ".
  EXPECT_EQ(board.Read("OTHER.ANS").substr(0, 15), kEsc + "0m" + kEsc + "44mgreen ");
  EXPECT_FALSE(board.Exists("SYSTEM.ERR"));
}

// The output breaks off right after "two", with neither the line end nor the closing reset that a
// full conversion writes.
TEST_F(ConverterTest, EndCodeEndsTheConversionWithWhatCameBeforeIt) {
  board.WriteText("NEWS.TXT", {"^X3one", "two^Zthree", "four"});
  RunResult r = Run({"NEWS.TXT", "AE"}, "OUT.ANS\r");
  EXPECT_EQ(r.out, "\r\nEnter output filename    : OUT.ANS\r\nPlease wait ....\r\n");
  EXPECT_EQ(board.Read("OUT.ANS"), kEsc + "0m" + kEsc + "32mone\r\ntwo");
}

TEST_F(ConverterTest, AnOutputFileThatCannotBeCreatedIsReported) {
  board.WriteText("NEWS.TXT", {"a"});
  RunResult r = Run({"NEWS.TXT", "AE"}, "NODIR/OUT.ANS\r", 1);
  EXPECT_EQ(r.out, "\r\nEnter output filename    : NODIR/OUT.ANS\r\nPlease wait ....\r\n"
                   "Unable to create NODIR/OUT.ANS\r\n");
  EXPECT_EQ(r.err, "qovatyp3: Unable to create NODIR/OUT.ANS\n");
}

// From a batch file, answers that end before the name (or a name ended by
// LF alone, which is no RETURN) leave no file and end non-zero.
TEST_F(ConverterTest, NoOutputNameIsAFailedRun) {
  board.WriteText("NEWS.TXT", {"a"});
  for (const char* answers : {"", "OUT.ANS\n"}) {
    RunResult r = Run({"NEWS.TXT", "AE"}, answers, 1);
    EXPECT_EQ(r.err, "qovatyp3: No output file name was given\n") << answers;
    EXPECT_FALSE(board.Exists("OUT.ANS")) << answers;
  }
}

// The board is the subdirectory BBS, so a file written outside it would land in the test's own
// directory, where it can be looked for. UP and OUT.LNK are links inside the board that lead out
// of it. "TEXT/../y.ans" is refused too, although it would resolve to a place within BBS.
TEST_F(ConverterTest, OnACallersLineTheOutputStaysInsideTheBoard) {
  board.MakeDir("BBS/TEXT");
  board.WriteText("BBS/NEWS.TXT", {"a"});
  board.WriteText("victim", {"keep"});
  std::filesystem::create_directory_symlink("..", board.Path("BBS/UP"));
  std::filesystem::create_symlink("../victim", board.Path("BBS/OUT.LNK"));
  struct Row {
    std::string name;
    std::string written;  // the file it makes, relative to the test's directory; empty: refused
  };
  const Row rows[] = {
      {"TEXT/NEWS.ANS", "BBS/TEXT/NEWS.ANS"},
      {board.Path("BBS/TEXT/ABS.ANS"), "BBS/TEXT/ABS.ANS"},
      {"../x.ans", ""},
      {"TEXT/../../x.ans", ""},
      {"TEXT/../y.ans", ""},
      {board.Path("x.ans"), ""},
      {"/tmp/x.ans", ""},
      {"UP/x.ans", ""},
      {"OUT.LNK", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunSpec spec;
    spec.program = "qovatyp3";
    spec.args = {"NEWS.TXT", "AE"};
    spec.cwd = "BBS";
    spec.input = row.name + "\r";
    spec.env = {{"QOV_NODE", "1"}, {"QOV_BOARD_DIR", board.Path("BBS")}};
    RunResult r = board.Run(spec);
    if (row.written.empty()) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.out.find("Unable to create " + row.name +
                           ": only a file inside the board may be written.\r\n"),
                std::string::npos)
          << r.out;
    } else {
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_TRUE(board.Exists(row.written));
    }
  }
  // This has to be checked before the sysop's run below, which creates that same x.ans on purpose.
  EXPECT_FALSE(board.Exists("x.ans"));
  EXPECT_FALSE(board.Exists("BBS/y.ans"));
  EXPECT_EQ(board.Read("victim"), "keep\r\n");
  // The sysop's own runs write where they are told.
  RunSpec spec;
  spec.program = "qovatyp3";
  spec.args = {"NEWS.TXT", "AE"};
  spec.cwd = "BBS";
  spec.input = "../x.ans\r";
  EXPECT_EQ(board.Run(spec).exitCode, 0);
  EXPECT_TRUE(board.Exists("x.ans"));
}

// The typed name differs from the input's only in case and still counts as the same file; writing
// to it would destroy the text being converted.
TEST_F(ConverterTest, TheInputFileIsNeverItsOwnOutput) {
  board.WriteText("NEWS.TXT", {"^X3keep me"});
  RunResult r = Run({"NEWS.TXT", "AE"}, "news.txt\r", 1);
  EXPECT_EQ(r.out, "\r\nEnter output filename    : news.txt\r\nPlease wait ....\r\n"
                   "Unable to create news.txt\r\n");
  EXPECT_EQ(board.Read("NEWS.TXT"), "^X3keep me\r\n");
}

// A wrong switch after the directory is logged and waits for RETURN, while a missing file or too
// few words just ends the run. Only the refused conversion has a non-zero status, and only it
// writes to standard error.
TEST_F(ConverterTest, Refusals) {
  board.WriteText("NEWS.TXT", {"a"});
  const std::string notify = "Please notify Sysop. Press Return to continue.\r\n";
  const std::string badParameter = "\r\nSYSTEM ERROR: Invalid command line parameter. \r\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
    bool logged;
    int status = 0;  // a conversion that cannot start is a failed batch job
  } cases[] = {
      {{}, "Invalid command line.\r\n", false},
      {{"NEWS.TXT"}, "Invalid command line.\r\n", false},
      {{"NEWS.TXT", "AY"}, badParameter + "\r\n", false},
      {{"NEWS.TXT", "cn"}, badParameter + "\r\n", false},
      {{"MISSING.TXT", "."}, "\r\nSYSTEM ERROR: Unable to find  MISSING.TXT\r\n\r\n", false},
      {{"NEWS.TXT", ".", "XY"}, badParameter + notify, true},
      {{"NEWS.TXT", ".", "AE", "Q"}, badParameter + notify, true},
      {{"MISSING.TXT", "AE"}, "\r\nSYSTEM ERROR: Unable to find  MISSING.TXT\r\n\r\n", false, 1},
  };
  for (const auto& c : cases) {
    RunResult r = Run(c.args, "x\r", c.status);
    EXPECT_EQ(r.err, c.status ? "qovatyp3: Unable to find  MISSING.TXT\n" : "");
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(board.Exists("SYSTEM.ERR"), c.logged) << ::testing::PrintToString(c.args);
    if (c.logged) {
      EXPECT_EQ(board.Read("SYSTEM.ERR"), "QOVATYP3 31-05-26 Invalid command line parameter. \r\n");
      // The cases share one board, so the log must go before the next case checks whether one was
      // made.
      std::remove(board.Path("SYSTEM.ERR").c_str());
    }
  }
}

TEST_F(ConverterTest, ErrorsAreAppendedToAnExistingLog) {
  board.WriteText("NEWS.TXT", {"a"});
  board.WriteText("SYSTEM.ERR", {"QOVFIND3 01-01-26 earlier"});
  Run({"NEWS.TXT", ".", "AY", "ZZ"}, "\r");
  EXPECT_EQ(board.Read("SYSTEM.ERR"),
            "QOVFIND3 01-01-26 earlier\r\nQOVATYP3 31-05-26 Invalid command line parameter. \r\n");
}

// The Ctrl-C comes once the file shows, and the input stays open: only the
// break can end the program, wherever it is in the first page.
TEST_F(ConverterTest, CtrlCEndsTheProgramAtOnce) {
  board.WriteText("NEWS.TXT", Numbered(200));
  RunSpec spec;
  spec.program = "qovatyp3";
  spec.args = {"NEWS.TXT", ".", "CN"};
  spec.input = "\x03";
  // Holding the key back until the first line is out makes sure the break meets a program that is
  // already showing the text. At 200 lines the file cannot end by itself within the first page.
  spec.inputAfter = "L1\r\n";
  spec.closeInput = false;
  RunResult r = board.Run(spec);
  EXPECT_FALSE(r.timedOut) << r.out;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.substr(0, 4), "L1\r\n");
  EXPECT_EQ(r.out.find("L21\r\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qov::test
