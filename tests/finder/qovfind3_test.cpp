// QOVFIND3 end to end: a small board with users, areas and file lists; keys
// on standard input; the bytes on the screen and the files left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "harness/board.h"

#include "harness/user_file.h"

using qov::test::Board;
using qov::test::CrLf;
using qov::test::RunResult;
using qov::test::RunSpec;

namespace {

// A run of qovfind3 with command words, keys and, when given, a fixed clock.
RunSpec FindSpec(std::vector<std::string> args, std::string keys, std::string fakeTime = "") {
  RunSpec spec;
  spec.program = "qovfind3";
  spec.args = std::move(args);
  spec.input = std::move(keys);
  spec.fakeTime = std::move(fakeTime);
  return spec;
}

// The banner and prompt hold no escape sequences, so they fit runs without colour; the tests that
// pass AY spell out their own sequences.
const std::string kBanner = "\r\nQOVFIND3 v3.56\r\n";
const std::string kPrompt =
    "\r\n SEARCH: (S)earch, (!), (?), (Q)uit: ";
// Closes each addition to the mailbag, which lets the tests tell where one set of results ends.
const std::string kSeparator = std::string(79, '-') + "\r\n";

// Error messages give file names in upper case, while the board's real path may hold small
// letters.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string UserRecord(const std::string& name, int level) {
  return qov::test::UserBytes({.name = name, .password = "", .level = level, .ansi = false, .lastCall = 0});
}

// With the ^ codes taken out, PKZIP and its description become " PKZIP   .EXE   35K  The zipper",
// the form kZipResults expects. Mailbag mode keeps the codes in its results file, so that test
// compares with this string itself.
std::string ListLine(const std::string& name, const std::string& description) {
  return "^C1^C33^C40 " + name + " ^C37^C40  35K ^C0^C37^C40 " + description + "^C0";
}

// A board whose caller JOHN SMITH has level 5, with areas of every kind of
// access for him.
struct FinderBoard : Board {
  FinderBoard() {
    WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + dir()});
    // ANNA BELL comes first and has level 9, so a name wrongly treated as a wildcard would reach
    // her record before JOHN SMITH's and open the sysop area.
    WriteBytes("USER.HST", UserRecord("ANNA BELL", 9) + UserRecord("JOHN SMITH", 5) +
                               UserRecord("SYS OP", 9));
    WriteText("FILES.HST", {
                               "open;0;Utilities",
                               "low;7;Games",
                               "sysop;9;Sysop area",
                               "hidden;10;Hidden",
                               "nolist;0;Empty area",
                               "nomatch;0;Pictures",
                           });
    WriteText("open/XXXXXXXX.XXX", {ListLine("PKZIP   .EXE", "The zipper"),
                                    ListLine("README  .TXT", "Read me first")});
    WriteText("low/XXXXXXXX.XXX", {ListLine("DOOM    .ZIP", "A game")});
    WriteText("sysop/XXXXXXXX.XXX", {ListLine("SECRET  .ZIP", "Sysop only")});
    WriteText("hidden/XXXXXXXX.XXX", {ListLine("HIDDEN  .ZIP", "Nobody sees this")});
    // A directory without XXXXXXXX.XXX gives "No File list found.", which differs from an area
    // whose list has no match.
    MakeDir("nolist");
    WriteText("nomatch/XXXXXXXX.XXX", {ListLine("CAT     .GIF", "A cat")});
  }

  RunResult Find(const std::vector<std::string>& args, const std::string& keys) const {
    return Run(FindSpec(args, keys));
  }
};

// HY makes the commands act on a single key. Without it they wait for Return, as the line mode
// test shows, and the key strings used here would no longer fit.
const std::vector<std::string> kJohn = {"FJOHN", "LSMITH", "HY"};

// The results as the caller sees them after an S search: between the
// progress line and the next command prompt.
// What a search for ZIP finds on the board, one block per area.
const std::string kZipResults =
    "\r\n"
    "File Area -  1 Utilities\r\n"
    " PKZIP   .EXE   35K  The zipper\r\n"
    "\r\n"
    "File Area -  2 Games\r\n"
    " Your access level is too low to download from this area!\r\n"
    " DOOM    .ZIP   35K  A game\r\n"
    "\r\n"
    "File Area -  3 Sysop area\r\n"
    " Restricted access!\r\n"
    "\r\n"
    "File Area -  4 Hidden\r\n"
    "\r\n"
    "File Area -  5 Empty area\r\n"
    " No File list found.\r\n"
    "\r\n"
    "File Area -  6 Pictures\r\n"
    " No matching entries found.\r\n";

std::string ShownResults(const std::string& out) {
  std::size_t start = out.find("Please wait. Searching.");
  // A marker is returned when no search ran, so the comparison fails with readable text and substr
  // is never given a bad position.
  if (start == std::string::npos) return "<no search>";
  // The number of progress dots depends on the areas, so the results are taken to start after the
  // line end that follows them.
  start = out.find("\r\n", start) + 2;
  // The search begins at start because an earlier prompt stands before the results. If no prompt
  // follows, end is npos and substr returns everything up to the end of the output.
  std::size_t end = out.find(kPrompt, start);
  return out.substr(start, end - start);
}

TEST(Finder, SearchShowsOneBlockPerAreaWithTheAccessOutcome) {
  FinderBoard b;
  RunResult r = b.Find(kJohn, "SZIP\rQ");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.substr(0, kBanner.size() + kPrompt.size()), kBanner + kPrompt);
  // Seven dots for six areas: one is written at the start and one more for each area, including
  // those that are closed or have no list.
  EXPECT_NE(r.out.find("S\r\n\r\nSearch string : ZIP\r\n\r\n\r\nPlease wait. Searching.......\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(ShownResults(r.out), kZipResults);
  EXPECT_TRUE(r.out.ends_with(kPrompt + "Q"));
  // An ordinary run removes its scratch directory before it ends.
  EXPECT_FALSE(b.Exists("FIND3$$$"));
}

TEST(Finder, LevelNineSearchesSysopAreasButNotHigherOnes) {
  FinderBoard b;
  RunResult r = b.Find({"FSYS", "LOP", "HY"}, "SZIP\rQ");
  std::string shown = ShownResults(r.out);
  EXPECT_NE(shown.find("File Area -  3 Sysop area\r\n SECRET  .ZIP"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Restricted"), std::string::npos);
  EXPECT_EQ(shown.find("too low"), std::string::npos);
  // Only the upper-case file name is ruled out. The header "Hidden" is still shown to a caller
  // whose level is too low, just as in kZipResults.
  EXPECT_EQ(shown.find("HIDDEN"), std::string::npos);
}

TEST(Finder, UnknownCallerAndWildcardNamesGetLevelZero) {
  // The cases cover a name that is not in USER.HST, a star without a last name, stars for both
  // names, and a question mark in an otherwise likely name.
  for (std::vector<std::string> args : {std::vector<std::string>{"FNOBODY", "LHERE", "HY"},
                                        std::vector<std::string>{"F*", "HY"},
                                        std::vector<std::string>{"F*", "L*", "HY"},
                                        std::vector<std::string>{"F?OHN", "LSMITH", "HY"}}) {
    FinderBoard b;
    std::string shown = ShownResults(b.Find(args, "SZIP\rQ").out);
    // Level 0: the level-7 area comes with the warning; ANNA BELL's level 9
    // is never borrowed.
    EXPECT_NE(shown.find("2 Games\r\n Your access level is too low"), std::string::npos)
        << args[0] << shown;
    EXPECT_NE(shown.find("3 Sysop area\r\n Restricted access!"), std::string::npos) << args[0];
  }
}

// A typed text matches anywhere in a line and in either case, so a leading star adds nothing.
// GAME*ZIP needs both parts in that order. A question mark needs one character and so skips the
// empty line, which a lone star does find.
TEST(Finder, SearchTextsBecomePatterns) {
  struct Case {
    const char* typed;
    std::vector<std::string> found;
  } cases[] = {
      {"zip", {"PKZIP.EXE zipper", "GAMES.ZIP game pack", "unzip me", "the game of ZIP"}},
      {"*zip", {"PKZIP.EXE zipper", "GAMES.ZIP game pack", "unzip me", "the game of ZIP"}},
      {"pk", {"PKZIP.EXE zipper"}},
      {"GAME*ZIP", {"GAMES.ZIP game pack", "the game of ZIP"}},
      {"?", {"PKZIP.EXE zipper", "GAMES.ZIP game pack", "unzip me", "the game of ZIP", "x"}},
      {"*", {"PKZIP.EXE zipper", "", "GAMES.ZIP game pack", "unzip me", "the game of ZIP", "x"}},
  };
  for (const Case& c : cases) {
    Board b;
    b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
    b.WriteBytes("USER.HST", UserRecord("JOHN SMITH", 1));
    b.WriteText("FILES.HST", {"a;0;All"});
    b.WriteText("a/XXXXXXXX.XXX",
                {"PKZIP.EXE zipper", "", "GAMES.ZIP game pack", "unzip me", "the game of ZIP", "x"});
    RunSpec spec = FindSpec(kJohn, std::string("S") + c.typed + "\rQ");
    std::string expected = "\r\nFile Area -  1 All\r\n" + CrLf(c.found);
    EXPECT_EQ(ShownResults(b.Run(spec).out), expected) << c.typed;
  }
}

TEST(Finder, LongListLinesAreSearchedIn129CharacterPieces) {
  Board b;
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  b.WriteBytes("USER.HST", UserRecord("JOHN SMITH", 1));
  b.WriteText("FILES.HST", {"a;0;All"});
  // The line is 200 characters long. The first 129 are all a's, and the remaining 71 (60 + 6 + 5)
  // hold the whole of NEEDLE, so neither search text is split between the pieces.
  std::string first(129, 'a'), second = std::string(60, 'b') + "NEEDLE" + std::string(5, 'c');
  b.WriteText("a/XXXXXXXX.XXX", {first + second});
  RunSpec spec = FindSpec(kJohn, "SNEEDLE\rQ");
  EXPECT_EQ(ShownResults(b.Run(spec).out), "\r\nFile Area -  1 All\r\n" + second + "\r\n");
  // The second piece contains no letter a, so only the first one may be shown. A match brings up
  // its own piece, not the full line.
  spec.input = "Sa\rQ";
  EXPECT_EQ(ShownResults(b.Run(spec).out), "\r\nFile Area -  1 All\r\n" + first + "\r\n");
}

TEST(Finder, EmptySearchTextGoesBackToThePrompt) {
  FinderBoard b;
  RunResult r = b.Find(kJohn, "S\rQ");
  // The whole output is compared, which proves that no progress line was written and so no search
  // was started.
  EXPECT_EQ(r.out, kBanner + kPrompt + "S\r\n\r\nSearch string : \r\n" + kPrompt + "Q");
}

TEST(Finder, LineModeRubsOutWrongCommands) {
  FinderBoard b;
  RunResult r = b.Find({"FJOHN", "LSMITH"}, "X\r\rQ\r");
  // The first Return rubs out the unknown X with backspace, blank, backspace. The second finds an
  // empty line and leaves no trace, and the Return after Q is not echoed.
  EXPECT_EQ(r.out, kBanner + kPrompt + "X\b \bQ");
}

TEST(Finder, HelpFileOrNoHelp) {
  FinderBoard b;
  RunResult none = b.Find(kJohn, "?Q");
  EXPECT_EQ(none.out, kBanner + kPrompt + "?\r\n\r\nNo Help Available.\r\n SEARCH: (S)earch, (!), (?), (Q)uit: Q");
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir(), "HELP: " + b.Path("HELP.TXT")});
  b.WriteText("HELP.TXT", {"Type ^X2S^C0 to search."});
  RunResult help = b.Find({"FJOHN", "LSMITH", "HY", "AY"}, "?Q");
  // With AY the codes turn into escape sequences: ^X2 becomes a reset followed by colour 33, and
  // ^C0 becomes a plain reset. A further reset opens the text and another one follows it.
  EXPECT_NE(help.out.find("?\r\n\r\n\x1b[0mType \x1b[0m\x1b[33mS\x1b[0m to search.\r\n\x1b[0m\r\n"),
            std::string::npos)
      << help.out;
}

TEST(Finder, SearchThenAddPreviousWithReturn) {
  FinderBoard b;
  // The Return after the exclamation mark accepts the Y already shown in the question.
  RunResult r = b.Find(kJohn, "SZIP\r!\rQ");
  EXPECT_EQ(r.exitCode, 0);
  std::string mailbag = b.Read("MAILBAG.MSG");
  // The mailbag gets the lines as the caller saw them, without colour codes, and with the
  // separator at the end.
  EXPECT_EQ(mailbag, kZipResults + kSeparator);
  // One search only; the question's shown Y is rubbed out and written again.
  EXPECT_EQ(r.out.find("Searching.", r.out.find("Searching.") + 1), std::string::npos);
  EXPECT_NE(r.out.find(kPrompt + "!\r\n\r\nAdd previous Search to MAILBAG Y/N? : Y\b \bY\r\n\r\n"
                                 "\r\n\r\nList added to MAILBAG - Now   1K in size!\r\n" +
                       kPrompt + "Q"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(b.Exists("FIND3$$$"));
}

TEST(Finder, AnsweringNoMakesANewSearch) {
  FinderBoard b;
  // N acts at once without Return, and the keys after it become the new search text.
  RunResult r = b.Find(kJohn, "SZIP\r!NREADME\rQ");
  // DOOM was among the results of the first search, so finding it here would mean the refused
  // results had been added after all.
  EXPECT_EQ(b.Read("MAILBAG.MSG").find("DOOM"), std::string::npos);
  EXPECT_NE(b.Read("MAILBAG.MSG").find(" README  .TXT   35K  Read me first\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("Y/N? : Y\b \bN\r\n\r\nSearch string : README"), std::string::npos) << r.out;
}

TEST(Finder, MailbagWithoutEarlierSearchSearchesStraightAway) {
  FinderBoard b;
  // The existing 1000 bytes must survive at the front, which shows that additions are appended.
  // They also bring the total past 1 K, so the size is seen to be rounded up to 2K.
  b.WriteBytes("MAILBAG.MSG", std::string(1000, 'x'));
  RunResult r = b.Find(kJohn, "!README\rQ");
  EXPECT_NE(r.out.find(kPrompt + "!\r\n\r\nSearch string : README\r\n\r\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Add previous"), std::string::npos);
  std::string mailbag = b.Read("MAILBAG.MSG");
  EXPECT_EQ(mailbag.substr(0, 1000), std::string(1000, 'x'));
  EXPECT_TRUE(mailbag.ends_with(kSeparator));
  // 1000 + the addition is past 1024 bytes.
  EXPECT_NE(r.out.find("List added to MAILBAG - Now   2K in size!"), std::string::npos);
}

TEST(Finder, NothingFoundAddsNothing) {
  FinderBoard b;
  RunResult r = b.Find(kJohn, "!NOSUCHFILE\rQ");
  EXPECT_NE(r.out.find(".......\r\nNo matching files found!\r\n\r\nNothing to add to MAILBAG!\r\n" +
                       kPrompt + "Q"),
            std::string::npos)
      << r.out;
  // A search without a match must not even create an empty mailbag.
  EXPECT_FALSE(b.Exists("MAILBAG.MSG"));
}

TEST(Finder, TwoAdditionsLeaveTwoSeparators) {
  FinderBoard b;
  b.Find(kJohn, "!PKZIP\r!DOOM\rQ");
  std::string m = b.Read("MAILBAG.MSG");
  std::size_t first = m.find(kSeparator);
  // Without a separator, first would be npos and the comparison of positions below would mean
  // nothing, so the test stops here.
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, m.find("DOOM"));
  EXPECT_TRUE(m.ends_with(kSeparator));
}

TEST(Finder, MailbagModePutsEveryVisibleLineInTheMailbag) {
  FinderBoard b;
  // MY needs neither a caller's name nor any keys. The run has the reach of level 9: the sysop
  // area is included and the level 10 area is not.
  RunResult r = b.Find({"MY"}, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.find("Search string"), std::string::npos);
  std::string m = b.Read("MAILBAG.MSG");
  EXPECT_NE(m.find("File Area -  2 Games\r\n DOOM    .ZIP   35K  A game\r\n"), std::string::npos) << m;
  EXPECT_NE(m.find("File Area -  3 Sysop area\r\n SECRET  .ZIP"), std::string::npos);
  EXPECT_EQ(m.find("HIDDEN"), std::string::npos);
  EXPECT_NE(m.find(" README  .TXT"), std::string::npos);
  EXPECT_TRUE(r.out.ends_with("List added to MAILBAG - Now   1K in size!\r\n")) << r.out;
  // The results, codes and all, stay for the host until the next run, in
  // the directory named by the door's process id.
  std::vector<std::string> runs = b.List("FIND3$$$");
  // Stops the test before runs[0] is read from an empty list.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].find_first_not_of("0123456789"), std::string::npos) << runs[0];
  // The stored file differs from the mailbag: it keeps the ^ codes and has no separator line. The
  // hidden area leaves just its header, and every line of an open list is taken because there is
  // no search text.
  EXPECT_EQ(b.Read("FIND3$$$/" + runs[0] + "/QOVFIND3.$$$"),
            CrLf({"", "^X1File Area -^C0  1 Utilities", ListLine("PKZIP   .EXE", "The zipper"),
                  ListLine("README  .TXT", "Read me first"), "", "^X1File Area -^C0  2 Games",
                  ListLine("DOOM    .ZIP", "A game"), "", "^X1File Area -^C0  3 Sysop area",
                  ListLine("SECRET  .ZIP", "Sysop only"), "", "^X1File Area -^C0  4 Hidden", "",
                  "^X1File Area -^C0  5 Empty area", "^X1 No File list found.", "",
                  "^X1File Area -^C0  6 Pictures", ListLine("CAT     .GIF", "A cat")}));
  // Even a run that only quits clears away what the mailbag run left behind.
  b.Find(kJohn, "Q");
  EXPECT_FALSE(b.Exists("FIND3$$$"));
}

// The member-list edition: per-area member lists, no special level 9.
struct MemberBoard : FinderBoard {
  // The base constructor has already written its own FILES.HST, which is replaced here. A fourth
  // field names the member list, and an area without one still goes by level alone.
  MemberBoard() {
    WriteText("FILES.HST", {"open;0;Utilities", "low;7;Games", "sysop;9;Club;CLUB.LST",
                            "hidden;10;Others;OTHERS.LST"});
    // The caller's line has an indent, small letters, wide gaps and a remark after the name, and
    // it must still count as JOHN SMITH.
    WriteText("CLUB.LST", {"ANNA BELL", "  john    smith   (since 1990)"});
    WriteText("OTHERS.LST", {"ANNA BELL"});
  }
};

TEST(Finder, MemberListEdition) {
  MemberBoard b;
  // The caller has level 5 and the club asks for 9, so only the member list can open it. The Games
  // area has no list and still gives its level warning.
  RunResult r = b.Find({"FJOHN", "LSMITH", "HY", "V5M"}, "SZIP\rQ");
  EXPECT_EQ(ShownResults(r.out),
            "\r\n"
            "File Area -  1 Utilities\r\n"
            " PKZIP   .EXE   35K  The zipper\r\n"
            "\r\n"
            "File Area -  2 Games\r\n"
            " Your access level is too low to download from this area!\r\n"
            " DOOM    .ZIP   35K  A game\r\n"
            "\r\n"
            "File Area -  3 Club\r\n"
            " SECRET  .ZIP   35K  Sysop only\r\n"
            "\r\n"
            "File Area -  4 Others\r\n"
            " Members only!\r\n");
  // Another second character keeps the standard edition.
  EXPECT_NE(ShownResults(b.Find({"FJOHN", "LSMITH", "HY", "VM5"}, "SZIP\rQ").out)
                .find("3 Club\r\n Restricted access!"),
            std::string::npos);
}

TEST(Finder, MemberListsTakeNoWildcardsFromTheCaller) {
  MemberBoard b;
  // Taken as patterns, F* and L* would fit every member, so the refusal proves that the names are
  // compared as they stand.
  std::string shown = ShownResults(b.Find({"F*", "L*", "HY", "V5M"}, "SZIP\rQ").out);
  EXPECT_NE(shown.find("3 Club\r\n Members only!"), std::string::npos) << shown;
}

TEST(Finder, MailbagModeInTheMemberEditionUsesLevelEightAndNoLists) {
  MemberBoard b;
  b.Find({"MY", "V5M"}, "");
  std::string m = b.Read("MAILBAG.MSG");
  EXPECT_NE(m.find("File Area -  2 Games\r\n DOOM"), std::string::npos) << m;
  // The run has no caller name that could be on a list, so the club stays closed, although the
  // same MY word opens that directory in the standard edition.
  EXPECT_NE(m.find("File Area -  3 Club\r\n Members only!"), std::string::npos);
}

TEST(Finder, MissingMemberListIsFatal) {
  MemberBoard b;
  // The message joins the configured directory and the file name with a backslash, even where the
  // directory itself is written with slashes.
  std::string missing = Upper(b.dir() + "\\CLUB.LST");
  std::remove(b.Path("CLUB.LST").c_str());
  // The first Return ends the search text and the second answers the error notice. The fixed clock
  // makes the date in the log line predictable.
  RunSpec spec = FindSpec({"FJOHN", "LSMITH", "HY", "V5M"}, "SZIP\r\r", "2026-05-31 12:00:00");
  RunResult r = b.Run(spec);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("SYSTEM ERROR: Unable to find  " + missing + "\r\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(b.Read("SYSTEM.ERR"), "QOVFIND3 31-05-26 Unable to find  " + missing + "\r\n");
  // The scratch directory must also be gone after a fatal error in the middle of a search.
  EXPECT_FALSE(b.Exists("FIND3$$$"));
}

TEST(Finder, MissingHostFilesAreFatal) {
  {
    FinderBoard b;
    std::remove(b.Path("USER.HST").c_str());
    RunSpec spec = FindSpec(kJohn, "\r", "2026-05-31 12:00:00");
    RunResult r = b.Run(spec);
    // USER.HST is reported by its bare name although HOSTMAIN is set, whereas FILES.HST in the
    // next block is reported with its directory.
    EXPECT_EQ(r.out, kBanner + "\r\nSYSTEM ERROR: Unable to find  USER.HST\r\n"
                               "Please notify Sysop. Press Return to continue.\r\n");
    EXPECT_EQ(b.Read("SYSTEM.ERR"), "QOVFIND3 31-05-26 Unable to find  USER.HST\r\n");
  }
  {
    FinderBoard b;
    std::remove(b.Path("FILES.HST").c_str());
    // The S after the Return would be taken as a command if the program went on to the menu, so
    // the missing prompt shows that it has stopped.
    RunResult r = b.Find(kJohn, "\rS");
    EXPECT_NE(r.out.find("SYSTEM ERROR: Unable to find  " + Upper(b.dir() + "\\FILES.HST") + "\r\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("SEARCH:"), std::string::npos);
  }
}

// A caller who hangs up at the notice still leaves the log line.
TEST(Finder, HangUpAtTheErrorNoticeStillLogs) {
  FinderBoard b;
  std::remove(b.Path("USER.HST").c_str());
  // Empty input stands for the lost caller: the notice asks for a Return and meets the end of
  // input instead.
  RunResult r = b.Run(FindSpec(kJohn, "", "2026-05-31 12:00:00"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(b.Read("SYSTEM.ERR"), "QOVFIND3 31-05-26 Unable to find  USER.HST\r\n");
}

TEST(Finder, WithoutConfigurationTheHostFilesAreInTheCurrentDirectory) {
  FinderBoard b;
  std::remove(b.Path("QOVFIND3.CNF").c_str());
  std::string shown = ShownResults(b.Find(kJohn, "SPKZIP\rQ").out);
  EXPECT_NE(shown.find(" PKZIP   .EXE"), std::string::npos) << shown;
}

TEST(Finder, ConfigurationErrors) {
  FinderBoard b;
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir(), "NONSENSE: 1"});
  // There is no banner in front of the message, so the configuration is read before anything is
  // shown.
  EXPECT_EQ(b.Find(kJohn, "Q").out, "Invalid QOVFIND3.CNF format.\r\n\r\n");
  // The configuration is still the broken one, yet the bad word is what gets reported: command
  // words are checked first.
  EXPECT_EQ(b.Find({"FJOHN", "XYZ"}, "Q").out, "Invalid command line parameter specified.\r\n");
}

TEST(Finder, ConfiguredTextsAndExpertPrompt) {
  FinderBoard b;
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir(), "MENU: Normal>", "XMENU: Expert>",
                               "AREA: ^X2Area", "SEARCH: Find what?"});
  RunResult normal = b.Find(kJohn, "SPKZIP\rQ");
  // The program puts a blank on either side of the configured menu text, so the setting is given
  // without them.
  EXPECT_NE(normal.out.find(" Normal> S\r\n\r\nFind what? PKZIP"), std::string::npos) << normal.out;
  // The default prompt never appears with this configuration, so ShownResults returns everything
  // to the end of the output.
  EXPECT_NE(ShownResults(normal.out).find("Area  1 Utilities"), std::string::npos);
  // EY selects the XMENU text in place of MENU.
  RunResult expert = b.Find({"FJOHN", "LSMITH", "HY", "EY"}, "Q");
  EXPECT_EQ(expert.out, kBanner + "\r\n Expert> Q");
}

// Two CD-ROMs: the first numbers its areas from 100, the second goes on.
struct CdBoard : FinderBoard {
  // The second path ends in a slash and the first does not, so both ways of writing a disc's
  // directory are covered.
  CdBoard() {
    WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + dir(), "QOVICD: " + Path("cd1"),
                               "QOVICD: " + Path("cd2") + "/"});
    WriteText("FILES.HST", {"open;0;Utilities"});
    WriteText("cd1/CDROM.CNF", {"NAME: Disc one", "  S: 100"});
    // The third field names a list file kept elsewhere. Where it is empty, the list is
    // XXXXXXXX.XXX in the area's own directory.
    WriteText("cd1/CDROM.HST", {"pd;0;" + Path("cd1/lists/PD.LST") + ";Public domain",
                                "cd1/games;0;;CD games"});
    WriteText("cd1/lists/PD.LST", {"PDZIP.ZIP from the disc"});
    WriteText("cd1/games/XXXXXXXX.XXX", {"ZIPGAME.ZIP"});
    // This disc has no CDROM.CNF and therefore no starting number. The first disc uses 100 and
    // 101, which makes this area 102.
    WriteText("cd2/CDROM.HST", {"cd2/misc;0;;Misc"});
    WriteText("cd2/misc/XXXXXXXX.XXX", {"MISC.ZIP"});
  }
};

TEST(Finder, CdRomAreasAreNumberedAndCanBeLeftOut) {
  CdBoard b;
  // The Y after the search text answers the question about the CD-ROM areas, which comes up only
  // on a board that has some.
  RunResult in = b.Find(kJohn, "SZIP\rYQ");
  EXPECT_NE(in.out.find("Search string : ZIP\r\n\r\nInclude CD Rom Areas Y/N Y\r\n\r\n"
                        "Please wait. Searching.....\r\n"),
            std::string::npos)
      << in.out;
  EXPECT_EQ(ShownResults(in.out),
            "\r\nFile Area -  1 Utilities\r\n PKZIP   .EXE   35K  The zipper\r\n"
            "\r\nFile Area - 100 Public domain\r\nPDZIP.ZIP from the disc\r\n"
            "\r\nFile Area - 101 CD games\r\nZIPGAME.ZIP\r\n"
            "\r\nFile Area - 102 Misc\r\nMISC.ZIP\r\n");
  RunResult out = b.Find(kJohn, "SZIP\rNQ");
  // Two dots mean one area: refused CD-ROM areas are not even counted in the progress line.
  EXPECT_NE(out.out.find("Y/N N\r\n\r\nPlease wait. Searching..\r\n"), std::string::npos) << out.out;
  EXPECT_EQ(ShownResults(out.out), "\r\nFile Area -  1 Utilities\r\n PKZIP   .EXE   35K  The zipper\r\n");
  // Mailbag mode asks nothing and takes every area.
  b.Find({"MY"}, "");
  EXPECT_NE(b.Read("MAILBAG.MSG").find("File Area - 102 Misc\r\nMISC.ZIP\r\n"), std::string::npos);
}

TEST(Finder, MissingCdRomAreaFileIsFatal) {
  CdBoard b;
  std::remove(b.Path("cd2/CDROM.HST").c_str());
  RunResult r = b.Find(kJohn, "\rS");
  // The configured path already ends in a slash, so the message adds no backslash before the file
  // name.
  EXPECT_NE(r.out.find("SYSTEM ERROR: Unable to find  " + Upper(b.Path("cd2/") + "CDROM.HST") + "\r\n"),
            std::string::npos)
      << r.out;
}

TEST(Finder, DamagedAreaFile) {
  FinderBoard b;
  // The first piece of the long line holds nothing but d's, so area 4 has no level and stays
  // hidden. The second still ends in ";0;Too long", so area 5 is open, but no list exists in a
  // directory of that name. The last line has a valid level and only lacks its title.
  b.WriteText("FILES.HST", {"open", "open;five;Words", "open;-1;Negative",
                            std::string(520, 'd') + ";0;Too long", "open;3"});
  // Levels that are no number hide the area; missing fields stay empty; the
  // long line comes in two pieces, each taken as an area line.
  EXPECT_EQ(ShownResults(b.Find(kJohn, "SPKZIP\rQ").out),
            "\r\nFile Area -  1 \r\n"
            "\r\nFile Area -  2 Words\r\n"
            "\r\nFile Area -  3 Negative\r\n"
            "\r\nFile Area -  4 \r\n"
            "\r\nFile Area -  5 Too long\r\n No File list found.\r\n"
            "\r\nFile Area -  6 \r\n PKZIP   .EXE   35K  The zipper\r\n");
}

TEST(Finder, AtMostOneHundredAreas) {
  FinderBoard b;
  std::vector<std::string> lines;
  for (int i = 0; i < 105; ++i) lines.push_back("nolist;0;Area " + std::to_string(i));
  b.WriteText("FILES.HST", lines);
  RunResult r = b.Find(kJohn, "!NOTHING\rQ");
  // One dot at the start and 100 for the areas, followed directly by the line end, show that the
  // last five of the 105 lines are left out.
  EXPECT_NE(r.out.find("Searching." + std::string(100, '.') + "\r\nNo matching"), std::string::npos)
      << r.out;
}

TEST(Finder, BinaryAndHugeListLines) {
  Board b;
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  b.WriteBytes("USER.HST", UserRecord("JOHN SMITH", 1));
  b.WriteText("FILES.HST", {"a;0;All"});
  std::string binary;
  // Line feed, carriage return and Ctrl-Z are left out because they would end the line or the
  // list. The other 253 byte values stay, zero among them.
  for (int i = 0; i < 256; ++i)
    if (i != 10 && i != 13 && i != 26) binary += static_cast<char>(i);
  // The first line is 206 bytes, so its second piece starts at byte 129 and keeps the last 71
  // binary bytes. For the h line, 77 full pieces take 9933 bytes, which leaves 67 of the 10000 in
  // front of NEEDLE.
  b.WriteBytes("a/XXXXXXXX.XXX", binary.substr(0, 200) + "NEEDLE\r\n" + std::string(10000, 'h') +
                                     "NEEDLE\r\nlast NEEDLE\x1a NEEDLE after the end\r\n");
  RunSpec spec = FindSpec(kJohn, "SNEEDLE\rQ");
  RunResult r = b.Run(spec);
  EXPECT_EQ(r.exitCode, 0);
  // Lines are matched in pieces of 129 bytes; Ctrl-Z ends the list.
  EXPECT_EQ(ShownResults(r.out), "\r\nFile Area -  1 All\r\n" + binary.substr(129, 71) +
                                     "NEEDLE\r\n" + std::string(67, 'h') +
                                     "NEEDLE\r\nlast NEEDLE\r\n");
}

TEST(Finder, ResultsFileThatCannotBeWritten) {
  FinderBoard b;
  // A plain file under the name of the scratch directory keeps the program from creating that
  // directory, so the results file cannot be opened.
  b.WriteBytes("FIND3$$$", "not a directory");
  // Each search text is followed by a second Return for the error notice. Unlike a missing host
  // file, this error leads back to the prompt, where the next command is accepted.
  RunSpec spec = FindSpec(kJohn, "SZIP\r\r!ZIP\r\rQ", "2026-05-31 12:00:00");
  RunResult r = b.Run(spec);
  EXPECT_EQ(r.exitCode, 0);
  // The results file is named in the door's own scratch directory.
  const std::string named = "Unable to write  FIND3$$$\\";
  std::size_t at = r.out.find(named);
  ASSERT_NE(at, std::string::npos) << r.out;
  at += named.size();
  // The name of the subdirectory differs from run to run, so it is cut out of the output, up to
  // the next backslash, and used to build the expected messages.
  std::string results = "FIND3$$$\\" + r.out.substr(at, r.out.find('\\', at) - at) + "\\QOVFIND3.$$$";
  EXPECT_NE(r.out.find("Please wait. Searching..\r\nSYSTEM ERROR: Unable to write  " + results + "\r\n"
                       "Please notify Sysop. Press Return to continue.\r\n" + kPrompt + "!"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("File Area"), std::string::npos);
  EXPECT_FALSE(b.Exists("MAILBAG.MSG"));
  // Both attempts, the plain search and the one for the mailbag, leave their own line in the log.
  EXPECT_EQ(b.Read("SYSTEM.ERR"), "QOVFIND3 31-05-26 Unable to write  " + results + "\r\n" +
                                      "QOVFIND3 31-05-26 Unable to write  " + results + "\r\n");
}

TEST(Finder, EndOfInputAtAnyPromptEndsTheDoorCleanly) {
  // The input breaks off at the menu, in the search text, at the CD-ROM question and, after Y,
  // among the results. Two cases also send a key that is no answer before the end.
  for (const char* keys : {"", "S", "SZI", "SZIP\r", "SZIP\r!", "SZIP\rY", "SZIP\rYZ"}) {
    CdBoard b;
    for (int i = 0; i < 30; ++i) b.WriteText("many/XXXXXXXX.XXX", std::vector<std::string>(30, "ZIP line"));
    // Thirty matching lines are more than the twenty shown before the program stops to ask, so the
    // runs that answer Y reach the paging question.
    b.WriteText("FILES.HST", {"open;0;Utilities", "many;0;Many"});
    RunResult r = b.Find(kJohn, keys);
    EXPECT_EQ(r.exitCode, 0) << keys;
    EXPECT_FALSE(r.timedOut) << keys;
    EXPECT_FALSE(b.Exists("FIND3$$$")) << keys;
  }
}

TEST(Finder, ColourResultsArePagedBetweenColourResets) {
  Board b;
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir(), "MORE: ^C5Next?"});
  b.WriteBytes("USER.HST", UserRecord("JOHN SMITH", 1));
  b.WriteText("FILES.HST", {"a;0;All"});
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back("line " + std::to_string(i));
  b.WriteText("a/XXXXXXXX.XXX", lines);
  // N at the paging question drops the remaining lines, and Q then ends the run from the menu.
  RunSpec spec = FindSpec({"FJOHN", "LSMITH", "HY", "AY"}, "SLINE\rNQ");
  RunResult r = b.Run(spec);
  const std::string esc = "\x1b[";
  std::size_t start = r.out.find("Searching..");
  ASSERT_NE(start, std::string::npos) << r.out;
  // Skips the 11 characters of "Searching..", where the second dot stands for the only area.
  std::string tail = r.out.substr(start + 11);
  EXPECT_TRUE(tail.starts_with("\r\n" + esc + "0m\r\n" + esc + "0m" + esc + "36mFile Area -" + esc +
                               "0m  1 All\r\nline 0\r\n"))
      << tail;
  // The 20th line of the file is the 22nd shown: stop there.
  EXPECT_NE(tail.find("line 17\r\n" + esc + "0m" + esc + "5mNext? " + esc + "0m\r\n\r\n" + esc + "0m" +
                      esc + "0m\r\n " + esc + "0m"),
            std::string::npos)
      << tail;
  EXPECT_EQ(tail.find("line 18"), std::string::npos);
}

TEST(Finder, CtrlCCutsTheSearchShort) {
  FinderBoard b;
  // The long list gives the search enough work to be interrupted, and its lines all match, so any
  // results shown after the break would be noticed.
  b.WriteText("open/XXXXXXXX.XXX", std::vector<std::string>(5000, "ZIP line"));
  RunResult r = b.Find(kJohn, "SZIP\r\x03Q");
  // The \x03 byte in the input is Ctrl-C. It stops the search at the first area, and the prompt
  // comes back with none of the matches found so far.
  EXPECT_NE(r.out.find("Please wait. Searching..Ctrl-C\r\n" + kPrompt + "Q"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("File Area"), std::string::npos);
  EXPECT_FALSE(b.Exists("FIND3$$$"));
}

}  // namespace
