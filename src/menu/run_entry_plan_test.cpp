/*
 * Pins down how PlanEntryRun turns a menu target into a command line, a drive and a directory. A
 * table covers the plan as a whole; the tests after it follow the length of the added directory
 * into PlannedPieces and ExpandLine, and check which lines RunsDirectly accepts.
 */
#include <gtest/gtest.h>

#include "menu/run_entry.h"

using namespace qov::menu;

namespace {

struct PlanCase {
  const char* cwd;
  const char* target;
  const char* line;
  char drive;
  // Empty for a program in a drive's root: C:\FIND.EXE gives no directory, not "C:".
  const char* directory;
};

class EntryPlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(EntryPlans, Complete) {
  const PlanCase& c = GetParam();
  // The drive passed in is C in each case, so the D of d:\GAMES\PLAY.EXE comes from the target;
  // the drive is upper-cased while the directory keeps its lower-case d.
  EntryRunPlan plan = PlanEntryRun(c.target, 'C', c.cwd);
  EXPECT_EQ(plan.line, c.line) << c.target;
  EXPECT_EQ(plan.drive, c.drive) << c.target;
  EXPECT_EQ(plan.directory, c.directory) << c.target;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, EntryPlans,
    ::testing::Values(
        PlanCase{"C:\\HOST", "DOORS\\FIND.EXE %FIRST", "C:\\HOST\\DOORS\\FIND.EXE %FIRST", 'C',
                 "C:\\HOST\\DOORS"},
        PlanCase{"C:\\", "FIND.EXE", "C:\\FIND.EXE", 'C', ""},
        PlanCase{"C:\\HOST", "d:\\GAMES\\PLAY.EXE", "d:\\GAMES\\PLAY.EXE", 'D', "d:\\GAMES"},
        PlanCase{"C:\\HOST", "\\BATS\\NEWS.BAT", "\\BATS\\NEWS.BAT", 'C', "\\BATS"},
        // The last backslash of the whole line, arguments included.
        PlanCase{"C:\\HOST", "C:\\DOORS\\X.EXE C:\\DATA\\F.TXT", "C:\\DOORS\\X.EXE C:\\DATA\\F.TXT",
                 'C', "C:\\DOORS\\X.EXE C:\\DATA"},
        // A "/" separates in the program word, but is a switch in the arguments.
        PlanCase{"C:\\HOST", "/usr/local/bin/qovfind3 AY", "/usr/local/bin/qovfind3 AY", 'C',
                 "/usr/local/bin"},
        PlanCase{"C:\\HOST", "C:\\DOORS\\QOVTYPE3.EXE NEWS.TXT /T",
                 "C:\\DOORS\\QOVTYPE3.EXE NEWS.TXT /T", 'C', "C:\\DOORS"},
        PlanCase{"C:\\HOST", "doors/door.sh /X", "C:\\HOST\\doors/door.sh /X", 'C',
                 "C:\\HOST\\doors"},
        PlanCase{"C:\\MY BOARD", "doors/door.sh /X", "C:\\MY BOARD\\doors/door.sh /X", 'C',
                 "C:\\MY BOARD\\doors"}));

TEST(EntryPlans, TheDirectoryInFrontIsAValue) {
  // The directory put in front is not the sysop's text: it never counts
  // against the entry's width, and its blanks never split the program word.
  EntryRunPlan plan = PlanEntryRun("DOORS\\FIND.EXE %FIRST", 'C', "C:\\MY BOARD");
  // C:\MY BOARD has 11 characters and the added backslash makes 12.
  EXPECT_EQ(plan.prefix, 12u);
  std::vector<LinePiece> pieces = PlannedPieces(plan);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_TRUE(pieces[0].inserted);
  EXPECT_EQ(pieces[0].text, "C:\\MY BOARD\\");
  EXPECT_EQ(ExpandLine(pieces, CallerInfo{}).words()[0], "C:\\MY BOARD\\DOORS\\FIND.EXE");
  EXPECT_EQ(PlanEntryRun("FIND.EXE", 'C', "C:\\").prefix, 3u);
  EXPECT_EQ(PlanEntryRun("D:\\GAMES\\PLAY.EXE", 'C', "C:\\HOST").prefix, 0u);
  EXPECT_EQ(PlannedPieces(PlanEntryRun("D:\\GAMES\\PLAY.EXE", 'C', "C:\\HOST")).size(), 1u);
}

TEST(EntryCommand, Kind) {
  EXPECT_TRUE(RunsDirectly("C:\\D\\x.exe"));
  // Accepted although the program word is a batch file; the bare EXE below, which has no dot, is
  // not.
  EXPECT_TRUE(RunsDirectly("C:\\BATS\\RUN.BAT FILE.Com"));
  EXPECT_FALSE(RunsDirectly("C:\\BATS\\NEWS.BAT EXE"));
}

}  // namespace
