#include <gtest/gtest.h>

#include "menu/run_entry.h"

using namespace qov::menu;

namespace {

struct PlanCase {
  const char* cwd;
  const char* target;
  const char* line;
  char drive;
  const char* directory;
};

class EntryPlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(EntryPlans, Complete) {
  const PlanCase& c = GetParam();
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
                 "C:\\HOST\\doors"}));

TEST(EntryPlans, RelativeTargetsKeepTheirOwnRoom) {
  // The directory put in front does not count against the entry's width.
  EXPECT_EQ(PlanEntryRun("DOORS\\FIND.EXE", 'C', "C:\\HOST").width, kCommandLineWidth + 8);
  EXPECT_EQ(PlanEntryRun("FIND.EXE", 'C', "C:\\").width, kCommandLineWidth + 3);
  EXPECT_EQ(PlanEntryRun("D:\\GAMES\\PLAY.EXE", 'C', "C:\\HOST").width, kCommandLineWidth);
}

TEST(EntryCommand, SplitAndKind) {
  CommandSplit s = SplitCommand("C:\\D\\X.EXE A  B");
  EXPECT_EQ(s.program, "C:\\D\\X.EXE");
  EXPECT_EQ(s.tail, "A  B");
  EXPECT_EQ(SplitCommand("C:\\NEWS.BAT").tail, "");
  EXPECT_TRUE(RunsDirectly("C:\\D\\x.exe"));
  EXPECT_TRUE(RunsDirectly("C:\\BATS\\RUN.BAT FILE.Com"));
  EXPECT_FALSE(RunsDirectly("C:\\BATS\\NEWS.BAT EXE"));
}

}  // namespace
