// QOVEVNT3 run in a board directory under a fixed date (libfaketime): the
// dates files, the template and the program file's stamp in the current
// directory, the bulletin checked byte for byte.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>

#include "harness/board.h"

using qov::test::Board;
using qov::test::RunResult;
using qov::test::RunSpec;

namespace {

// Each test writes date files into a Board of its own, lets Events run the program with the clock
// set to a chosen day, and compares console text and bulletin with exact expected bytes. Created
// gives the console text of a run that writes the bulletin, while kStart alone is the text of a
// run skipped as already done that day. The once-a-day tests also set the program file's
// modification date before the run and read it back with StampDay afterwards, so the order of
// those steps matters.
const std::string kStart = "\r\nQOVEVNT3 V3.55\r\n";
const std::string kSyntax =
    "\r\nCorrect Syntax is :-\r\n\r\nQOVEVNT3 <outfile> (/E)\r\n\r\n"
    "<outfile> is the name of the file to receive the output. Path and drive\r\n"
    "          may be included.\r\n"
    "/E        is optional, but,if used, will cause the program to update the\r\n"
    "          output file EVERY time. Normally only used for testing purposes.\r\n\r\n";
const std::string kNothing = "\r\n No Special events known for Today!\r\n";

// A line holds a kind letter, month and day as four digits, a year or four blanks, a flag column
// and the text. By the bulletins expected below, 0000 fits every day, flag 2 limits a line to
// Mondays, C joins it to the line before, and B shows it a day early: 1225 with B appears on 24
// December and not on the 25th.
const std::vector<std::string> kOwnDates = {
    "* The sysop's own dates",
    "B0512     John Smith",
    "B0512    CAnd his twin sister",
    "R0000    2Club night",
    "R1225    BChristmas is coming",
    "O01011992ONew year party",
};

RunResult Events(const Board& b, const std::string& date, std::vector<std::string> args) {
  RunSpec spec;
  spec.program = "qovevnt3";
  spec.args = std::move(args);
  spec.fakeTime = date + " 08:30:00";
  return b.Run(spec);
}

std::string Created(const std::string& dateText) {
  return kStart + "\r\nList created for " + dateText + "\r\n";
}

// The modification date of a board file as "YYYY-MM-DD".
std::string StampDay(const Board& b, const std::string& rel) {
  struct stat st;
  // A missing file gives an empty string, which equals no date, so the caller's comparison fails
  // instead of using an unfilled st.
  if (stat(b.Path(rel).c_str(), &st) != 0) return "";
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
  return text;
}

TEST(Qovevnt3, TheDatesOfTheDay) {
  struct Case {
    const char* date;
    const char* dateText;
    std::string bulletin;
  } cases[] = {
      {"2026-05-12", "12th May",
       "\r\nThe following people were born on 12th May\r\n\r\n"
       "In ???? - John Smith\r\n          And his twin sister\r\n\r\n\r\n"},
      {"2026-07-20", "20th July",  // a Monday, with the month's own file
       "\r\nOther things which happened on this date were\r\n\r\n"
       "In 1969 - Man on the moon\r\n\r\n"
       "Don't forget\r\n\r\nClub night\r\n\r\n\r\n"},
      {"2026-12-24", "24th December", "\r\nDon't forget\r\n\r\nChristmas is coming\r\n\r\n\r\n"},
      {"2026-12-25", "25th December", kNothing},
      {"1992-01-01", "1st January", "\r\nDon't forget\r\n\r\nNew year party\r\n\r\n\r\n"},
      {"1993-01-01", "1st January", kNothing},
  };
  for (const Case& c : cases) {
    Board b;
    b.WriteText("DATES.OWN", kOwnDates);
    // The second line carries the C flag and follows a line that is shown on the 20th, yet it
    // stays out because its own date does not match.
    b.WriteText("DATES.Jul", {"S07201969 Man on the moon", "S07211969CNot on the 20th"});
    RunResult r = Events(b, c.date, {"bulletin.txt"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, Created(c.dateText)) << c.date;
    EXPECT_EQ(b.Read("BULLETIN.TXT"), c.bulletin) << c.date;
  }
}

// A C line shares the fate of the line before it. "Not today" is dated 1 June and drops out on the
// 6th, so "Not continued" goes with it, and "Still not", first in the month file, has no shown
// line to join. 6 June 2026 is a Saturday, the day flag 7 selects.
TEST(Qovevnt3, ContinuationLinesFollowTheLineBefore) {
  Board b;
  b.WriteText("DATES.OWN", {"S0000     Every day", "S0000    CContinued", "S0601     Not today",
                            "S0000    CNot continued"});
  b.WriteText("DATES.Jun", {"S0000    CStill not", "S0000    7Saturday", "S0000    CAfter Saturday"});
  EXPECT_EQ(Events(b, "2026-06-06", {"OUT"}).out, Created("6th June"));
  EXPECT_EQ(b.Read("OUT"),
            "\r\nOther things which happened on this date were\r\n\r\n"
            "In ???? - Every day\r\n          Continued\r\n"
            "In ???? - Saturday\r\n          After Saturday\r\n\r\n\r\n");
}

TEST(Qovevnt3, TemplateHeadings) {
  Board b;
  b.WriteText("DATES.OWN", {"B0502     Someone", "R0000     Back up the board"});
  // Placeholders are replaced in capitals or small letters. The second heading stays unprinted, as
  // no S line exists to stand under it.
  b.WriteText("QOVEVNT3.CNF", {"Born on %date (%YEAR)", "Happened in %year"});
  EXPECT_EQ(Events(b, "1991-05-02", {"OUT"}).out, Created("2nd May"));
  // The reminders' heading is the missing third line.
  EXPECT_EQ(b.Read("OUT"),
            "Born on 2nd May (1991)\r\n\r\nIn ???? - Someone\r\n"
            "\r\n\r\n\r\nBack up the board\r\n"
            "\r\n");
}

// DATES.OWN is the file that must exist: a missing month file is passed over, but without the own
// file the run stops, even when the month file has a line for the day.
TEST(Qovevnt3, MissingFiles) {
  Board b;
  b.WriteText("DATES.OWN", {"S0000     From the own file"});
  EXPECT_EQ(Events(b, "2026-03-03", {"OUT"}).out, Created("3rd March"));
  EXPECT_EQ(b.Read("OUT"),
            "\r\nOther things which happened on this date were\r\n\r\n"
            "In ???? - From the own file\r\n\r\n\r\n");

  Board empty;
  empty.WriteText("DATES.OWN", {"* nothing today", "B0101     New year"});
  Events(empty, "2026-03-03", {"OUT"});
  EXPECT_EQ(empty.Read("OUT"), kNothing);

  Board none;
  none.WriteText("DATES.Mar", {"S0000     Month file only"});
  EXPECT_EQ(Events(none, "2026-03-03", {"OUT"}).out, kStart + "Unable to open data files\r\n\r\n");
  EXPECT_FALSE(none.Exists("OUT"));
}

TEST(Qovevnt3, CommandLine) {
  Board b;
  b.WriteText("DATES.OWN", {"S0000     Every day"});
  // Refusals end with status 2, a bulletin that cannot be written with 1,
  // the reason on standard error as well (the output is a pipe here).
  const struct {
    std::vector<std::string> args;
    std::string out;
    int status;
    std::string err;
  } refused[] = {
      {{}, kSyntax, 2, "qovevnt3: Correct Syntax is : QOVEVNT3 <outfile> (/E)\n"},
      {{"OUT", "/X"}, "\r\nOnly valid optional parameter is /E\r\n\r\n" + kSyntax, 2,
       "qovevnt3: Only valid optional parameter is /E\n"},
      {{"nodir/out"}, "Unable to open NODIR/OUT\r\n\r\n", 1,
       "qovevnt3: Unable to open NODIR/OUT\n"},
  };
  for (const auto& c : refused) {
    RunResult r = Events(b, "2026-03-03", c.args);
    EXPECT_EQ(r.out, kStart + c.out);
    EXPECT_EQ(r.exitCode, c.status) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
  // A third word is not looked at.
  EXPECT_EQ(Events(b, "2026-03-03", {"OUT", "/X", "more"}).out, Created("3rd March"));
  // Listing the whole directory shows that neither the refusals nor the good run left any other
  // file behind.
  EXPECT_EQ(b.List(), (std::vector<std::string>{"DATES.OWN", "OUT"}));
}

// The program file's stamp makes the bulletin once a day.
TEST(Qovevnt3, OnceADay) {
  struct Case {
    const char* programFile;
    bool executable;  // a plain file of the program's name carries the stamp too
  } cases[] = {{"QOVEVNT3.EXE", true}, {"qovevnt3", true}, {"QOVEVNT3.EXE", false}};
  for (const Case& c : cases) {
    const char* programFile = c.programFile;
    Board b;
    b.WriteText("DATES.OWN", {"S0000     Every day"});
    if (c.executable) {
      b.WriteScript(programFile, "exit 0\n");
    } else {
      b.WriteBytes(programFile, "");
    }
    // One day before the run, so the stamp does not count as today's and the first run has to
    // write.
    b.SetStamp(programFile, 2026, 5, 30);
    EXPECT_EQ(Events(b, "2026-05-31", {"OUT"}).out, Created("31st May"));
    EXPECT_EQ(StampDay(b, programFile), "2026-05-31");
    // A marker in place of the bulletin: a skipped run leaves it, a writing run replaces it.
    b.WriteBytes("OUT", "old");
    EXPECT_EQ(Events(b, "2026-05-31", {"OUT"}).out, kStart) << programFile;
    EXPECT_EQ(b.Read("OUT"), "old");
    EXPECT_EQ(Events(b, "2026-05-31", {"OUT", "/e"}).out, Created("31st May"));
    EXPECT_NE(b.Read("OUT"), "old");
  }
}

// A stamp of 31 May 2019 passes for today's on 31 May 2026, as the year is not compared. The
// skipped run still moves the stamp to 2026.
TEST(Qovevnt3, OnceADayComparesOnlyMonthAndDay) {
  Board b;
  b.WriteText("DATES.OWN", {"S0000     Every day"});
  b.WriteScript("QOVEVNT3.EXE", "exit 0\n");
  b.SetStamp("QOVEVNT3.EXE", 2019, 5, 31);
  EXPECT_EQ(Events(b, "2026-05-31", {"OUT"}).out, kStart);
  EXPECT_FALSE(b.Exists("OUT"));
  EXPECT_EQ(StampDay(b, "QOVEVNT3.EXE"), "2026-05-31");
}

TEST(Qovevnt3, WithoutProgramFileEveryRunWrites) {
  Board b;
  b.WriteText("DATES.OWN", {"S0000     Every day"});
  for (int run = 0; run < 2; ++run) {
    b.WriteBytes("OUT", "old");
    EXPECT_EQ(Events(b, "2026-05-31", {"OUT"}).out, Created("31st May"));
    EXPECT_NE(b.Read("OUT"), "old");
  }
}

// A run that could not write the bulletin does not count as today's.
TEST(Qovevnt3, AFailedRunCanBeRepeated) {
  Board b;
  b.WriteScript("QOVEVNT3.EXE", "exit 0\n");
  b.SetStamp("QOVEVNT3.EXE", 2026, 5, 30);
  RunResult failed = Events(b, "2026-05-31", {"OUT"});
  EXPECT_EQ(failed.out, kStart + "Unable to open data files\r\n\r\n");
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_EQ(failed.err, "qovevnt3: Unable to open data files\n");
  // Had the failed run moved the stamp to the 31st, the repeat below would be skipped as already
  // done.
  EXPECT_EQ(StampDay(b, "QOVEVNT3.EXE"), "2026-05-30");
  b.WriteText("DATES.OWN", {"S0000     Every day"});
  EXPECT_EQ(Events(b, "2026-05-31", {"OUT"}).out, Created("31st May"));
}

}  // namespace
