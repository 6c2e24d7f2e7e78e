// QOVFINF3 from its command line to the first screen: the old list read
// back, the directory merged into it, the fatal ends, and what Quit saves.
#include <gtest/gtest.h>

#include <cstdio>

#include "list_board.h"

namespace qov::test {
namespace {

TEST(FileListStartupTest, NewFilesAreMarkedAndTheListFilesLeftOut) {
  ListBoard area;
  area.File("B.ZIP", 5000);
  area.File("A.ZIP", 1024);
  area.File("xxxxxxxx.bak", 10);
  area.File(".hidden", 10);
  area.board.MakeDir("AREA/SUBDIR");
  area.OldList("");  // an empty list: nothing to read back
  ListRun run = area.Run("QY");
  EXPECT_EQ(run.run.out, "Please wait. Reading and sorting...\r\n");
  ASSERT_FALSE(run.frames.empty());
  const ScreenFrame& first = run.frames.front();
  EXPECT_EQ(first.Row(1), "\xba A       .ZIP   2K+" + std::string(59, ' ') + "\xba");
  EXPECT_EQ(first.Text(2, 2, 18), "B       .ZIP   5K+");
  EXPECT_EQ(first.Text(2, 3, 12), std::string(12, ' '));
  EXPECT_TRUE(first.Contains("Total Files :   2"));
  EXPECT_EQ(CursorName(first), "A       .ZIP");
  EXPECT_EQ(area.List(), ListLineBytes("A.ZIP", 2, "", true) + ListLineBytes("B.ZIP", 5, "", true));
}

TEST(FileListStartupTest, MergeKeepsFirstDescriptionsAndDropsVanishedFiles) {
  ListBoard area;
  area.File("GAME.ZIP", 35000);
  area.File("NEWER.ARJ", 0);
  area.OldList(ListLineBytes("GAME.ZIP", 99, "A game of skill") +
               ListLineBytes("GONE.ZIP", 3, "Deleted since") +
               ListLineBytes("GAME.ZIP", 99, "A second line for it", true));
  ListRun run = area.Run("QY");
  EXPECT_EQ(run.run.out, "Please wait. Reading and sorting...\r\n");
  EXPECT_TRUE(run.frames.front().Contains("Total Files :   2"));
  // The question comes although nothing was edited.
  EXPECT_TRUE(run.Showed(" Do you want to save new file? Y/N "));
  EXPECT_EQ(area.List(), ListLineBytes("GAME.ZIP", 35, "A game of skill") +
                             ListLineBytes("NEWER.ARJ", 1, "", true));
}

TEST(FileListStartupTest, UpToDateListIsNotRewritten) {
  ListBoard area;
  area.File("GAME.ZIP", 35000);
  area.File("BIG.ARJ", 2000000);
  // Lone LF line ends: a rewrite would show.
  std::string old = ListLineBytes("BIG.ARJ", 1954, "Big one", true) +
                    ListLineBytes("GAME.ZIP", 35, "A game");
  for (std::size_t at; (at = old.find("\r\n")) != std::string::npos;) old.erase(at, 1);
  area.OldList(old);
  ListRun run = area.Run("Q");
  EXPECT_TRUE(run.Showed("  No Changes Made to File List"));
  EXPECT_FALSE(run.Showed("Do you want to save"));
  EXPECT_EQ(area.List(), old);
  // The new mark was dropped in memory but not written: nothing changed.
  EXPECT_TRUE(run.frames.front().Contains("BIG     .ARJ 1954K"));
}

TEST(FileListStartupTest, NoListFoundStartsANewOne) {
  ListBoard area;
  area.File("ONE.TXT", 1);
  ListRun run = area.Run("QY");
  EXPECT_EQ(run.run.out, "No existing File List found. Creating new. Please wait.\r\n");
  EXPECT_EQ(area.List(), ListLineBytes("ONE.TXT", 1, "", true));
}

TEST(FileListStartupTest, ListWithForeignLinesIsReadSafely) {
  ListBoard area;
  area.File("GAME.ZIP", 100);
  area.File("DOC.TXT", 100);
  area.OldList(std::string("GAME.ZIP  12K  Plain description\r\n") + "\x01\x02\xff\xfe binary\r\n" +
               "^C\r\n" + "DOC.TXT\r\n" + std::string(400, '^') + "\r\n");
  ListRun run = area.Run("QY");
  EXPECT_EQ(area.List(), ListLineBytes("DOC.TXT", 1, "") +
                             ListLineBytes("GAME.ZIP", 1, "Plain description"));
}

// Long names are cut to the 8.3 form; names that cut alike share one line,
// and the description already written for it stays.
TEST(FileListStartupTest, LongAndStrangeNames) {
  ListBoard area;
  area.File("collection-part1.tar.gz", 3000);
  area.File("collection-part2.tar.gz", 9000);
  area.File("bad\x01name\x1b.zip", 10);
  area.File("caf\xc3\xa9.txt", 10);
  area.OldList(ListLineBytes("collecti.tar", 1, "Both parts"));
  ListRun run = area.Run("QY");
  const ScreenFrame& first = run.frames.front();
  EXPECT_TRUE(first.Contains("Total Files :   3"));
  EXPECT_EQ(NameOnRow(first, 1), "bad_name.zip");
  EXPECT_EQ(area.List(), ListLineBytes("bad_name.zip", 1, "", true) +
                             ListLineBytes("caf\xc3\xa9.txt", 1, "", true) +
                             ListLineBytes("collecti.tar", 3, "Both parts"));
}

TEST(FileListStartupTest, EmptyDirectoryIsFatal) {
  ListBoard area;
  area.OldList(ListLineBytes("GONE.ZIP", 1, "x"));
  ListRun run = area.Run("QY", {"AREA"}, 1);
  EXPECT_EQ(run.run.out, "Please wait. Reading and sorting...\r\nNo Files to list!\r\n");
  EXPECT_EQ(run.run.err, "qovfinf3: No Files to list!\n");
  EXPECT_EQ(area.List(), ListLineBytes("GONE.ZIP", 1, "x"));
}

TEST(FileListStartupTest, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string out;            // empty: the editor ran
    std::string listAt;         // where the list is saved
    int status = 0;
  } cases[] = {
      {{"AREA", "LISTS"}, "", "LISTS/XXXXXXXX.XXX"},
      {{"area\\", "lists\\area1.lst"}, "", "LISTS/AREA1.LST"},
      {{"AREA,LISTS/OTHER.LST"}, "", "LISTS/OTHER.LST"},
      {{"A", "B", "C"}, "\r\nCorrect Syntax is :-\r\n\r\n  QOVFINF3 (<directory> )\r\n\r\n", "", 2},
      {{"NOWHERE"}, "NOWHERE Directory not found.\r\n\r\n", "", 1},
      {{"AREA", "NOWHERE\\A.LST"}, "NOWHERE Directory not found.\r\n\r\n", "", 1},
      {{"AREA", "A.LST"}, " Directory not found.\r\n\r\n", "", 1},
  };
  for (const Case& c : cases) {
    ListBoard area;
    area.File("ONE.TXT", 1);
    area.board.MakeDir("LISTS");
    ListRun run = area.Run("QY", c.args, c.status);
    std::string label = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    if (!c.out.empty()) {
      EXPECT_EQ(run.run.out, c.out) << label;
      EXPECT_TRUE(run.frames.empty()) << label;
      EXPECT_EQ(area.board.List("LISTS"), std::vector<std::string>{}) << label;
      continue;
    }
    EXPECT_EQ(area.List(c.listAt), ListLineBytes("ONE.TXT", 1, "", true)) << label;
    EXPECT_FALSE(area.HasList()) << label;
  }
}

TEST(FileListStartupTest, NoArgumentListsTheCurrentDirectory) {
  ListBoard area;
  area.File("ONE.TXT", 1);
  RunSpec spec;
  spec.program = "qovfinf3";
  spec.cwd = area.board.Path("AREA");
  spec.input = "QY";
  RunResult run = area.board.Run(spec);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(area.List(), ListLineBytes("ONE.TXT", 1, "", true));
}

// A list directory that cannot be written: the save fails as a fatal error
// and nothing is left behind.
TEST(FileListStartupTest, UnwritableListDirectory) {
  ListBoard area;
  area.File("ONE.TXT", 1);
  ListRun run = area.Run("QY", {"AREA", "/proc/QOVTEST.LST"}, 1);
  EXPECT_EQ(run.run.out,
            "No existing File List found. Creating new. Please wait.\r\nError saving file\r\n");
  EXPECT_EQ(run.run.err, "qovfinf3: Error saving file\n");
  EXPECT_EQ(run.last().Row(0), "Error saving file");
  EXPECT_EQ(run.last().Row(1), "");
}

}  // namespace
// With drive C mapped elsewhere, a native directory on the command line (taken
// in upper case like every argument) is still that directory, and so is a
// current directory outside every drive.
TEST(FileListStartupTest, NativeDirectoriesWithDrivesMapped) {
  struct Case {
    std::vector<std::string> args;
    std::string cwd;
    std::string listAt;
  };
  ListBoard area;
  area.board.MakeDir("c");
  area.board.MakeDir("LISTS");
  const std::string dir = area.board.Path("AREA");
  const Case cases[] = {
      {{dir}, "", "AREA/XXXXXXXX.XXX"},
      {{dir, area.board.Path("LISTS") + "/games.lst"}, "", "LISTS/GAMES.LST"},
      {{}, "AREA", "AREA/XXXXXXXX.XXX"},
  };
  for (const Case& c : cases) {
    area.File("ONE.TXT", 1);
    RunSpec spec;
    spec.program = "qovfinf3";
    spec.args = c.args;
    spec.cwd = c.cwd;
    spec.input = "QY";
    spec.env = {{"QOV_DRIVES", "C=" + area.board.Path("c")}};
    RunResult run = area.board.Run(spec);
    EXPECT_EQ(run.exitCode, 0) << c.listAt;
    EXPECT_EQ(area.List(c.listAt), ListLineBytes("ONE.TXT", 1, "", true)) << c.listAt;
    std::remove(area.board.Path(c.listAt).c_str());
  }
  EXPECT_EQ(area.board.List("c"), std::vector<std::string>{});
}

}  // namespace qov::test
