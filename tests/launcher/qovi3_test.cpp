// QOVI3 end to end: a board with directory files and a stand-in host that
// shows the argument words it was started with, between braces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/board.h"

using qov::test::Board;
using qov::test::RunSpec;

namespace {

// Cases run qovi3 in a fresh board and compare its output, banner first, with the exact bytes
// expected. The board files must be written before Run, because the program finds its directory
// files and its host there. MakeBoard's host script prints the words it received between braces,
// so what follows the closing brace is the command line shown by qovi3 itself. Cases in which the
// host must not start let it write a file named "started" and check that none exists.
const std::string kBanner = "QOVI3 3.02\r\nPlease wait..";

// A directory file: one 137-byte record per name, the rest of each record
// filled with bytes that must not count as name.
std::string DirectoryFile(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    // A short name ends in a NUL and a 30-character name fills its field with no end mark. "Games"
    // gives 5 letters, a NUL and 131 bytes of 'Z', 137 in all.
    std::string rec = n.substr(0, 30);
    if (rec.size() < 30) rec += '\0';
    rec.resize(137, 'Z');
    out += rec;
  }
  return out;
}

RunSpec Qovi3(std::vector<std::string> args) {
  RunSpec spec;
  spec.program = "qovi3";
  spec.args = std::move(args);
  return spec;
}

// The order of the names is part of the expected results, since records count from 1: Bix is 3,
// Six and mix 5, Cix online 7. In WORK.DIR "bix" is record 2, so the number shows which file was
// searched.
void MakeBoard(const Board& b) {
  b.WriteBytes("KEVARDON.DIR", DirectoryFile({"Main board", "Games", "Bix", "Files",
                                              "Six and mix", "Chat", "Cix online"}));
  b.WriteBytes("WORK.DIR", DirectoryFile({"other", "bix at work"}));
  // The brackets show where one argument ends and the next begins, which the line shown afterwards
  // cannot tell.
  b.WriteScript("kevardon", "printf '{'; for a; do printf '[%s]' \"$a\"; done; printf '}'\n");
}

struct LaunchCase {
  std::vector<std::string> args;
  std::string out;  // after the banner
  int status = 0;
  std::string err;  // standard error (the output is a pipe)
};

class LaunchTable : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchTable, StartsTheHostOrRefuses) {
  const LaunchCase& c = GetParam();
  Board b;
  MakeBoard(b);
  auto r = b.Run(Qovi3(c.args));
  EXPECT_EQ(r.exitCode, c.status);
  EXPECT_EQ(r.out, kBanner + c.out);
  EXPECT_EQ(r.err, c.err);
}

// Words match anywhere in a name, whatever their case, and one without a match adds no number, so
// "nothing" and "games" give "2,". With "ix" twice, Bix gives 3 and Six and mix 5. Bad parameters
// end with status 2, a missing directory file with 1.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, LaunchTable,
    ::testing::Values(
        LaunchCase{{"bix", "cix"}, "{[/Q][3,7,]}/Q 3,7,\r\n", 0, ""},
        LaunchCase{{"bix,CIX"}, "{[/Q][3,7,]}/Q 3,7,\r\n", 0, ""},
        LaunchCase{{"abc"}, "{[/Q]}/Q \r\n", 0, ""},
        // Both words occur in "Six and mix": the first takes it, the second
        // the next record that holds it.
        LaunchCase{{"ix", "ix"}, "{[/Q][3,5,]}/Q 3,5,\r\n", 0, ""},
        LaunchCase{{"nothing", "games"}, "{[/Q][2,]}/Q 2,\r\n", 0, ""},
        LaunchCase{{"/Mlogon.txt", "A", "B"}, "{[/Mlogon.KEY][A][B]}/Mlogon.KEY A B \r\n", 0, ""},
        LaunchCase{{"/m", "A"}, "{[/M][A]}/M A \r\n", 0, ""},
        LaunchCase{{"/qwork.dir", "bix"}, "{[/Qwork.DIR][2,]}/Qwork.DIR  2,\r\n", 0, ""},
        LaunchCase{{"/Q", "bix"}, "{[/Q][3,]}/Q 3,\r\n", 0, ""},
        LaunchCase{{"/hnode1,ignored"}, "{[/hnode1]}/hnode1\r\n", 0, ""},
        LaunchCase{{"/X"}, "\r\n\r\nInvalid parameter entered.\r\n", 2,
                   "qovi3: Invalid parameter entered.\n"},
        LaunchCase{{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"},
                   "\r\n\r\nToo many entries\r\n", 2, "qovi3: Too many entries\n"},
        LaunchCase{{"/Qmissing.dir", "bix"},
                   "\r\n\r\nUnable to find MISSING.DIR  directory.\r\n", 1,
                   "qovi3: Unable to find MISSING.DIR  directory.\n"}));

TEST(Qovi3, TenWordsFitAndTheLineIsCutTo34) {
  Board b;
  MakeBoard(b);
  std::vector<std::string> names;
  // Up to 200, each three-digit word occurs in just one name, so word and record number are the
  // same.
  for (int i = 1; i <= 200; ++i) names.push_back("area " + std::to_string(i));
  b.WriteBytes("KEVARDON.DIR", DirectoryFile(names));
  std::vector<std::string> words;
  for (int i = 101; i <= 110; ++i) words.push_back(std::to_string(i));
  auto r = b.Run(Qovi3(words));
  // "/Q " and eight numbers with seven commas make 3 + 31 = 34 characters, so the comma after 108
  // and the last two numbers are lost.
  EXPECT_EQ(r.out, kBanner + "{[/Q][101,102,103,104,105,106,107,108]}"
                             "/Q 101,102,103,104,105,106,107,108\r\n");
}

TEST(Qovi3, ShortTailOfTheDirectoryFileIsNoRecord) {
  Board b;
  MakeBoard(b);
  // Counted as a record, the 10-byte tail would match "cix" and add "3,".
  b.WriteBytes("KEVARDON.DIR", DirectoryFile({"one", "two"}) + std::string("CIX ONLINE", 10));
  auto r = b.Run(Qovi3({"two", "cix"}));
  EXPECT_EQ(r.out, kBanner + "{[/Q][2,]}/Q 2,\r\n");
}

TEST(Qovi3, MissingDirectoryFile) {
  Board b;
  b.WriteScript("kevardon", "echo started > started\n");
  auto r = b.Run(Qovi3({"bix"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kBanner + "\r\n\r\nUnable to find KEVARDON.DIR directory.\r\n");
  EXPECT_FALSE(b.Exists("started"));
}

TEST(Qovi3, HostThatCannotBeStarted) {
  Board b;
  // Neither a host program nor a runnable one of that name.
  auto r = b.Run(Qovi3({"/Hx"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kBanner + " Unable to run Kevardon\r\n");
  EXPECT_EQ(r.err, "qovi3: Unable to run Kevardon\n");
  // A file of the right name is there now, but its content cannot be run, and the result is the
  // same.
  b.WriteBytes("KEVARDON.EXE", "not a program");
  r = b.Run(Qovi3({"/Hx"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kBanner + " Unable to run Kevardon\r\n");
}

TEST(Qovi3, HostIsTakenFromTheCurrentDirectoryOnly) {
  Board b;
  b.MakeDir("bin");
  b.WriteScript("bin/kevardon", "echo wrong\n");
  RunSpec spec = Qovi3({"/Hx"});
  // A working host can be reached through PATH alone, so a search there would print "wrong".
  spec.env = {{"PATH", b.Path("bin")}};
  auto r = b.Run(spec);
  EXPECT_EQ(r.out, kBanner + " Unable to run Kevardon\r\n");
}

TEST(Qovi3, NeverStartsTheHostOnACallersLine) {
  Board b;
  MakeBoard(b);
  b.WriteScript("kevardon", "echo started > started\n");
  RunSpec spec = Qovi3({"bix"});
  // QOV_NODE alone brings the refusal, as the directory file and the host are both in place.
  spec.env = {{"QOV_NODE", "2"}};
  auto r = b.Run(spec);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kBanner + "\r\n\r\nThe host cannot be started from a caller's line.\r\n");
  EXPECT_FALSE(b.Exists("started"));
}

TEST(Qovi3, ExitCodeOfTheHostIsNotPassedOn) {
  Board b;
  b.WriteScript("kevardon", "exit 3\n");
  auto r = b.Run(Qovi3({"/Hx"}));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "/Hx\r\n");
}

}  // namespace
