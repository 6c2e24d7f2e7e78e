// QOVVIEW3 end to end: a configuration with its list of files, keys on
// standard input, the screen bytes and the files left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "harness/board.h"

using qov::test::Board;
using qov::test::CrLf;
using qov::test::RunResult;
using qov::test::RunSpec;

namespace {

// A run of qovview3 with command words, keys and, when given, a fixed clock.
RunSpec ViewSpec(std::vector<std::string> args, std::string keys, std::string fakeTime = "") {
  // The input string is the whole key stream of a run. Once the door has read all of it, the next
  // read meets the end of input, so a test has to supply a key for each prompt it wants answered.
  RunSpec spec;
  spec.program = "qovview3";
  spec.args = std::move(args);
  spec.input = std::move(keys);
  spec.fakeTime = std::move(fakeTime);
  return spec;
}

// One terminal colour sequence: E("1;36") gives ESC[1;36m. An empty argument gives ESC[m, which
// the template test needs for a colour code without digits.
std::string E(const std::string& parameters) { return "\x1b[" + parameters + "m"; }

const std::string kBanner = "\r\nQOVVIEW3 v3.55\r\n";
const std::string kPlainList =
    "\r\nFiles available\r\n---------------\r\n\r\n"
    "  (1) - Master list\r\n"
    "  (2) - New files; this week\r\n";
const std::string kPrompt = "\r\nSEARCH: (S)earch (L)ist (A)gain (!) (?) (Q)uit: ";
// The wait text is wiped by returning to the column start, writing 43 blanks and returning again.
// The text itself takes 24 characters, so 19 columns are left over for what follows it on the
// line.
const std::string kWaitLine = "\r" + std::string(43, ' ') + "\r";
const std::string kReturn = "Press: [RETURN]..\r\n";

// A board ready for a search. ALL.TXT has 25 lines that match "zip", more than one page of 20, and
// a README line that does not. NEW.TXT is listed in the configuration but never written, and the
// missing-file test depends on that.
struct ViewerBoard : Board {
  ViewerBoard() {
    Config({});
    std::vector<std::string> all;
    // The ^X12 code is there to tell two ways of stripping apart: the screen shows "zip file",
    // while the mailbag gets "12zip file".
    for (int i = 1; i <= 25; ++i) all.push_back("FILE" + std::to_string(i) + ".ZIP ^X12zip file");
    all.push_back("README.TXT read me");
    WriteText("ALL.TXT", all);
  }
  // The configuration: host main directory, extra lines, the two entries.
  void Config(const std::vector<std::string>& extra) const {
    std::vector<std::string> lines = {"HOSTMAIN: " + dir()};
    lines.insert(lines.end(), extra.begin(), extra.end());
    lines.push_back("Master list;ALL.TXT");
    // Two semicolons on purpose: the last one separates the file name, so the label keeps its own
    // and is listed as "New files; this week".
    lines.push_back("New files; this week;  NEW.TXT");
    WriteText("QOVVIEW3.CNF", lines);
  }
  // Runs under the real clock. Tests that compare the date in SYSTEM.ERR build their spec with
  // ViewSpec and a fixed time instead.
  RunResult View(const std::vector<std::string>& args, const std::string& keys) const {
    return Run(ViewSpec(args, keys));
  }
};

TEST(Viewer, ListScreenInPlainMode) {
  ViewerBoard b;
  RunResult r = b.View({"HY"}, "Q");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + kPlainList + kPrompt + "Q");
}

TEST(Viewer, ListScreenInColourMode) {
  ViewerBoard b;
  RunResult r = b.View({"HY", "AY"}, "Q");
  // Each bracket and the number between them set their colour anew after a reset. The comparison
  // is byte for byte, so even a redundant reset counts.
  std::string label1 = E("0") + E("1;36") + "(" + E("0") + E("1;33") + "1" + E("0") + E("1;36") + ")";
  std::string label2 = E("0") + E("1;36") + "(" + E("0") + E("1;33") + "2" + E("0") + E("1;36") + ")";
  // Colour mode clears the screen before the banner and draws the rule under the heading as 15
  // bytes of 0xC4, the horizontal line of code page 437, where plain mode has 15 hyphens.
  EXPECT_EQ(r.out, "\x1b[2J" + E("0") + "QOVVIEW3 v3.55\r\n" + "\r\n" + E("0") + E("32") + E("0") + E("32") +
                       "Files available\r\n" + std::string(15, '\xc4') + E("0") + "\r\n\r\n" +
                       "  " + label1 + E("0") + " - Master list\r\n" + "  " + label2 + E("0") +
                       " - New files; this week\r\n" + E("0") + "\r\n" + E("0") + E("0") +
                       E("32") + "SEARCH: " + E("0") + E("1;36") + "(" + E("0") + E("1;33") + "S" +
                       E("0") + E("1;36") + ")earch " + E("0") + E("1;36") + "(" + E("0") +
                       E("1;33") + "L" + E("0") + E("1;36") + ")ist " + E("0") + E("1;36") + "(" +
                       E("0") + E("1;33") + "A" + E("0") + E("1;36") + ")gain " + E("0") +
                       E("1;36") + "(" + E("0") + E("1;33") + "!" + E("0") + E("1;36") + ") " +
                       E("0") + E("1;36") + "(" + E("0") + E("1;33") + "?" + E("0") + E("1;36") +
                       ") (" + E("0") + E("1;33") + "Q" + E("0") + E("1;36") + ")uit: " + E("0") +
                       "Q" + E("0"));
}

// The star in a template stands for the entry's number. The second case supplies both sources and
// expects "1." and not "[1]", so the VERT: line wins over VERTICAL.MNU. Plain output drops the
// colour codes but keeps the rest of the template.
TEST(Viewer, TemplatesFromTheConfigurationOrVerticalMnu) {
  struct Case {
    std::vector<std::string> config;
    std::string vertical;  // "VERTICAL.MNU", when not empty
    std::string line1;     // the first list line, plain
    std::string colourLine1;
  } cases[] = {
      {{"VERT: <*>"}, "", "  <1> - Master list", "  <1>" + E("0") + " - Master list"},
      {{"VERT: ^X2*."}, "[*]", "  1. - Master list",
       "  " + E("0") + E("33") + "1." + E("0") + " - Master list"},
      {{}, "[*]", "  [1] - Master list", "  [1]" + E("0") + " - Master list"},
      // A colour code right before the star keeps its own digits; the
      // number still shows.
      {{}, "^C0*", "  1 - Master list", "  " + E("0") + "1" + E("0") + " - Master list"},
      {{"VERT: ^C*)"}, "", "  1) - Master list", "  " + E("") + "1)" + E("0") + " - Master list"},
      {{"VERT: ^X6*"}, "", "  1 - Master list", "  " + E("0") + E("1;36") + "1" + E("0") + " - Master list"},
  };
  for (const Case& c : cases) {
    ViewerBoard b;
    b.Config(c.config);
    // The second line is a decoy, as only the first line of the file serves as the template.
    if (!c.vertical.empty()) b.WriteText("VERTICAL.MNU", {c.vertical, "second line"});
    std::string plain = b.View({"HY"}, "Q").out;
    // The blank line in front ties the match to the first entry under the heading, and the line
    // end behind it rules out stray bytes after the label.
    EXPECT_NE(plain.find("\r\n\r\n" + c.line1 + "\r\n"), std::string::npos) << plain;
    std::string colour = b.View({"HY", "AY"}, "Q").out;
    EXPECT_NE(colour.find("\r\n\r\n" + c.colourLine1 + "\r\n"), std::string::npos) << colour;
  }
}

TEST(Viewer, SixteenEntriesAtMost) {
  ViewerBoard b;
  std::vector<std::string> lines = {"HOSTMAIN: " + b.dir()};
  // Sixteen entries fill the list, so reading must stop here. Each line added after them would
  // show if it were read: HEAD: as another heading, "Entry 17" as a 17 in the output, and the line
  // without a semicolon as a format error.
  for (int i = 1; i <= 16; ++i) lines.push_back("Entry " + std::to_string(i) + ";F" + std::to_string(i));
  lines.push_back("HEAD: Never read");
  lines.push_back("Entry 17;F17");
  lines.push_back("no separator, but never read");
  b.WriteText("QOVVIEW3.CNF", lines);
  RunResult r = b.View({"HY"}, "Q");
  EXPECT_NE(r.out.find("\r\nFiles available\r\n"), std::string::npos);
  // Numbers are right-aligned: one blank fewer stands before (10) than before (9).
  EXPECT_NE(r.out.find("  (9) - Entry 9\r\n (10) - Entry 10\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" (16) - Entry 16\r\n" + kPrompt), std::string::npos);
  EXPECT_EQ(r.out.find("17"), std::string::npos);
}

TEST(Viewer, ConfigurationErrors) {
  ViewerBoard b;
  b.WriteText("QOVVIEW3.CNF", {"HOSTMAIN: " + b.dir(), "A line without a separator"});
  EXPECT_EQ(b.View({}, "Q").out, "Invalid QOVVIEW3.CNF format.\r\n\r\n");

  b.WriteText("QOVVIEW3.CNF", {"Master list;ALL.TXT", "New;NEW.TXT"});
  // The Return answers the error prompt, and the fixed clock makes the date in SYSTEM.ERR come out
  // as 31-05-26.
  RunSpec spec = ViewSpec({}, "\r", "2026-05-31 12:00:00");
  EXPECT_EQ(b.Run(spec).out,
            "\r\nSYSTEM ERROR:  HOSTMAIN: entry required in  QOVVIEW3.CNF\r\n"
            "Please notify Sysop. Press Return to continue.\r\n");
  EXPECT_EQ(b.Read("SYSTEM.ERR"), "QOVVIEW3 31-05-26  HOSTMAIN: entry required in  QOVVIEW3.CNF\r\n");

  std::remove(b.Path("QOVVIEW3.CNF").c_str());
  EXPECT_EQ(b.View({}, "Q").out, "Unable to find QOVVIEW3.CNF configuration file\r\n\r\n");
  // The configuration is still missing here, yet the parameter message appears, so the command
  // words are checked before the file is looked for.
  EXPECT_EQ(b.View({"FJOHN"}, "Q").out, "Invalid command line parameter specified.\r\n");
}

TEST(Viewer, SearchShownWithPagingAndTheReturnPrompt) {
  ViewerBoard b;
  // After the search text, Y answers the More prompt that follows 20 of the 25 matches, Return
  // leaves the closing prompt and Q quits. The Y is not echoed, because the More prompt is blanked
  // out instead.
  RunResult r = b.View({"HY"}, "S1\rzip\rY\rQ");
  std::vector<std::string> shown;
  for (int i = 1; i <= 20; ++i) shown.push_back("FILE" + std::to_string(i) + ".ZIP zip file");
  std::vector<std::string> rest;
  for (int i = 21; i <= 25; ++i) rest.push_back("FILE" + std::to_string(i) + ".ZIP zip file");
  EXPECT_EQ(r.out, kBanner + kPlainList + kPrompt +
                       "S\r\n"
                       "\r\nEnter number: 1"
                       "\r\n\r\nSearch string : zip\r\n\r\n"
                       "\r\nPlease wait. Searching.." +
                       kWaitLine + "\r\n" + CrLf(shown) + "More? Y/N \r" + std::string(16, ' ') +
                       "\r" + CrLf(rest) + kReturn + kPrompt + "Q");
  EXPECT_FALSE(b.Exists("VIEW3$$$"));
}

TEST(Viewer, NumberPromptTakesOnlyListNumbers) {
  ViewerBoard b;
  // Only 1 and 2 are on the list. A refused entry is rubbed out one character at a time with
  // backspace, blank, backspace, so "17" takes two rounds, and the prompt stays. Return on an
  // empty field goes back to the command line.
  RunResult r = b.View({"HY"}, "S0\r17\rA\r1x\r\rQ");
  EXPECT_EQ(r.out, kBanner + kPlainList + kPrompt + "S\r\n\r\nEnter number: " +
                       "0\b \b17\b \b\b \bA\b \b1x\b \b\b \b" + kPrompt + "Q");
}

TEST(Viewer, MissingListFileIsReportedAndTheDoorGoesOn) {
  ViewerBoard b;
  // The first Return after "zip" acknowledges the error and the second leaves the "No match
  // found!" prompt. The door then takes Q as usual.
  RunSpec spec = ViewSpec({"HY"}, "S2\rzip\r\r\rQ", "2026-05-31 12:00:00");
  RunResult r = b.Run(spec);
  EXPECT_NE(r.out.find("Search string : zip\r\n\r\n"
                       "\r\nSYSTEM ERROR: Unable to find  NEW.TXT\r\n"
                       "Please notify Sysop. Press Return to continue.\r\n" +
                       kWaitLine + "\r\nNo match found!\r\n" + kReturn + kPrompt + "Q"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(b.Read("SYSTEM.ERR"), "QOVVIEW3 31-05-26 Unable to find  NEW.TXT\r\n");
}

TEST(Viewer, MailbagTakesTheResultsWithTheViewersCodeStripping) {
  ViewerBoard b;
  RunResult r = b.View({"HY"}, "!1\rreadme\r!1\rfile2\r!1\rnothing\rQ");
  // Each search with matches appends its lines and a rule of 79 hyphens. "file2" finds seven
  // lines, FILE2 and FILE20 to FILE25, whatever the case of the letters. The third search finds
  // nothing and adds not even a rule.
  EXPECT_EQ(b.Read("MAILBAG.MSG"), "README.TXT read me\r\n" + std::string(79, '-') + "\r\n" +
                                       "FILE2.ZIP 12zip file\r\nFILE20.ZIP 12zip file\r\n"
                                       "FILE21.ZIP 12zip file\r\nFILE22.ZIP 12zip file\r\n"
                                       "FILE23.ZIP 12zip file\r\nFILE24.ZIP 12zip file\r\n"
                                       "FILE25.ZIP 12zip file\r\n" +
                                       std::string(79, '-') + "\r\n");
  // The mailbag holds 101 bytes after the first search and 342 after the second, so a size below
  // 1K is shown as 1K and not as 0.
  EXPECT_NE(r.out.find("Searching.." + kWaitLine + "\r\n\r\n\r\nList added to MAILBAG - Now   1K in size!" +
                       kPrompt + "!"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(kWaitLine + "\r\nNo match found!\r\nNothing to add to MAILBAG!\r\n" + kPrompt + "Q"),
            std::string::npos)
      << r.out;
  // The results of the last search stay after Q.
  EXPECT_TRUE(b.Exists("VIEW3$$$"));
  // The same board again, with the results file of the previous run still there: a run that ends
  // with an S search removes it.
  b.View({"HY"}, "S1\rreadme\r\rQ");
  EXPECT_FALSE(b.Exists("VIEW3$$$"));
}

TEST(Viewer, BlockedCallerMayListButNotSearch) {
  ViewerBoard b;
  // The number is still asked for and echoed, but the door returns to the command line without
  // asking for a search text. No search has taken place, so A asks for a number too.
  RunResult r = b.View({"HY", "BY"}, "S1\r!2\rA1\rLQ");
  EXPECT_EQ(r.out, kBanner + kPlainList + kPrompt + "S\r\n\r\nEnter number: 1" + kPrompt +
                       "!\r\n\r\nEnter number: 2" + kPrompt + "A\r\n\r\nEnter number: 1" + kPrompt +
                       "L\r\n" + kPlainList + "\r\nSEARCH: (S)earch (L)ist (A)gain (!) (?) (Q)uit: Q");
  EXPECT_FALSE(b.Exists("VIEW3$$$"));
}

TEST(Viewer, AgainRepeatsTheLastEntryWithANewText) {
  ViewerBoard b;
  RunResult r = b.View({"HY"}, "A1\rreadme\r\rAfile7\r\rQ");
  // Without an earlier search A asks for the number like S.
  EXPECT_NE(r.out.find(kPrompt + "A\r\n\r\nEnter number: 1\r\n\r\nSearch string : readme"),
            std::string::npos)
      << r.out;
  // The second A goes straight to the search text and reuses list 1 from the search before.
  EXPECT_NE(r.out.find(kPrompt + "A\r\n\r\n\r\nSearch string : file7\r\n\r\n\r\nPlease wait. Searching.." +
                       kWaitLine + "\r\nFILE7.ZIP zip file\r\n" + kReturn),
            std::string::npos)
      << r.out;
}

TEST(Viewer, HelpIntroAndBanner) {
  ViewerBoard b;
  b.Config({"INTRO: " + b.Path("INTRO.TXT"), "HELP: " + b.Path("HELP.TXT"), "RETURN: ^C5Go on"});
  b.WriteText("INTRO.TXT", {"Welcome^L!"});
  b.WriteText("HELP.TXT", {"Help text"});
  // The first Return leaves the intro and the second leaves the help text. Both prompts show "Go
  // on", the RETURN: text without its colour code.
  RunResult r = b.View({"HY"}, "\r?\rQ");
  // ^L sends nothing in plain mode.
  EXPECT_EQ(r.out, kBanner + "\r\nWelcome!\r\nGo on\r\n" + kPlainList + kPrompt +
                       "?\r\n\r\nHelp text\r\nGo on\r\n\r\nSEARCH: (S)earch (L)ist (A)gain (!) (?) (Q)uit: Q");
  // With CN the intro is left out along with the banner, although the configuration still names
  // it.
  EXPECT_EQ(b.View({"HY", "CN"}, "Q").out, "\r\n" + kPlainList + kPrompt + "Q");
}

TEST(Viewer, ListCommandRedrawsTheList) {
  ViewerBoard b;
  std::string colour = b.View({"HY", "AY"}, "LQ").out;
  // The redraw clears the screen and goes on with the heading; the banner is not repeated.
  EXPECT_NE(colour.find("L\x1b[2J\r\n" + E("0") + E("32") + E("0") + E("32") + "Files available"), std::string::npos) << colour;
  // After L the prompt follows the list's own colour reset.
  EXPECT_NE(colour.find(" - New files; this week\r\n" + E("0") + "\r\n" + E("0") + E("32") + "SEARCH:"),
            std::string::npos);
}

TEST(Viewer, EndOfInputAtAnyPromptEndsTheDoorCleanly) {
  // Each string runs dry at a different point: the command line, an empty number field, a number
  // without Return, a half-typed search text, the More prompt, the closing prompt, and the command
  // line after a mailbag search.
  for (const char* keys : {"", "S", "S1", "S1\rzi", "S1\rzip\r", "S1\rzip\rY", "!1\rreadme\r"}) {
    ViewerBoard b;
    RunResult r = b.View({"HY"}, keys);
    EXPECT_EQ(r.exitCode, 0) << keys;
    EXPECT_FALSE(r.timedOut) << keys;
    // This holds for the mailbag search too, whose results file stays when the door is left with
    // Q.
    EXPECT_FALSE(b.Exists("VIEW3$$$")) << keys;
  }
}

TEST(Viewer, ConvertModeWritesAnAnsiFile) {
  ViewerBoard b;
  b.WriteText("COLOUR.TXT", {"^X3Hello^C0 world", "^LNext ^C1^C33bold"});
  RunResult r = b.View({"AE"}, "COLOUR.TXT\rOUT.ANS\r");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Enter filename to convert: COLOUR.TXT\r\nEnter output filename    : OUT.ANS\r\n"
                   "Please wait ....\r\n");
  // ^X resets first and maps its digit to a colour, so ^X3 becomes 0 and then 32. ^C passes its
  // number on as it is, so ^C33 becomes 33. ^L becomes the clear-screen sequence.
  EXPECT_EQ(b.Read("OUT.ANS"), E("0") + E("32") + "Hello" + E("0") + " world\r\n\x1b[2JNext " +
                                   E("1") + E("33") + "bold\r\n");
  EXPECT_FALSE(b.Exists("VIEW3$$$"));

  RunResult missing = b.View({"AE"}, "NONE.TXT\rOUT2.ANS\r");
  EXPECT_EQ(missing.out, "Enter filename to convert: NONE.TXT\r\nEnter output filename    : OUT2.ANS\r\n"
                         "Please wait ....\r\nUnable to find file.\r\n");
  EXPECT_FALSE(b.Exists("OUT2.ANS"));

  // A ^Z code ends the conversion; what came before it is kept.
  b.WriteText("STOP.TXT", {"^X3before", "^Zafter"});
  EXPECT_EQ(b.View({"AE"}, "STOP.TXT\rOUT3.ANS\r").exitCode, 0);
  EXPECT_EQ(b.Read("OUT3.ANS"), E("0") + E("32") + "before\r\n");
}

TEST(Viewer, BinaryAndHugeLinesAreSearchedInPieces) {
  ViewerBoard b;
  std::string binary;
  // Left out are the bytes with a meaning of their own in a list file: LF and CR end a line, ^Z
  // ends the file and the caret starts a code.
  for (int i = 0; i < 256; ++i)
    if (i != 10 && i != 13 && i != 26 && i != '^') binary += static_cast<char>(i);
  b.WriteBytes("ALL.TXT", binary.substr(0, 200) + "NEEDLE\r\n" + std::string(10000, 'h') +
                              "NEEDLE\r\nlast NEEDLE\x1a NEEDLE after the end\r\n");
  RunResult r = b.View({"HY"}, "S1\rneedle\r\rQ");
  EXPECT_EQ(r.exitCode, 0);
  // The lengths shown fit pieces of 129 bytes, of which only the one with the match is listed. The
  // first line has 206 bytes, 129 + 77, and its last 77 are 71 binary bytes and NEEDLE. The second
  // has 10006, 77 * 129 + 73, which leaves 67 h and NEEDLE. The text behind ^Z is not searched.
  EXPECT_NE(r.out.find(kWaitLine + "\r\n" + binary.substr(129, 71) + "NEEDLE\r\n" +
                       std::string(67, 'h') + "NEEDLE\r\nlast NEEDLE\r\n" + kReturn),
            std::string::npos)
      << r.out;
}

TEST(Viewer, CtrlCEndsTheSearchEarly) {
  ViewerBoard b;
  b.WriteText("ALL.TXT", std::vector<std::string>(5000, "zip line"));
  // Ctrl-C waits in the input while the search runs. The matches gathered up to then are still
  // shown page by page, and the Return after it is there for the More prompt.
  RunResult r = b.View({"HY"}, "S1\rzip\r\x03\rQ");
  // The first look at the keys comes with the first progress dot.
  EXPECT_NE(r.out.find("Searching.." + kWaitLine + "\r\n" + CrLf(std::vector<std::string>(20, "zip line")) +
                       "More? Y/N "),
            std::string::npos)
      << r.out;
}

}  // namespace

TEST(Viewer, ADropFileGivesColourAndADamagedOneIsReported) {
  ViewerBoard b;
  b.WriteText("DOOR32.SYS", {"2", "0", "38400", "Host", "1", "John Smith", "John", "10", "60",
                             "1", "2"});
  RunResult r = b.View({"HY", "/DROP:" + b.Path("DOOR32.SYS")}, "Q");
  // No AY is given, so the clear-screen sequence at the very start shows that colour came from the
  // drop file.
  EXPECT_EQ(r.out.rfind("\x1b[2J", 0), 0u) << r.out;
  // An explicit AN overrules the drop file, which is named here by its bare path without /DROP:.
  EXPECT_EQ(b.View({"HY", "AN", b.Path("DOOR32.SYS")}, "Q").out, kBanner + kPlainList + kPrompt + "Q");

  b.WriteText("DOOR32.SYS", {"2", "0", "38400", "Host"});
  // Four lines instead of eleven: the Return acknowledges the error, and the door carries on in
  // plain mode.
  r = b.View({"HY", b.Path("DOOR32.SYS")}, "\rQ");
  EXPECT_EQ(r.out.rfind(kBanner + "\r\nSYSTEM ERROR: Unusable drop file, it has 4 lines", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find(kPlainList + kPrompt + "Q"), std::string::npos) << r.out;
}
