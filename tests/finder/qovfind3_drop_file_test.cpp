// QOVFIND3 under a host that writes drop files and keeps its own users: no
// USER.HST, the caller's level taken from the drop file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/board.h"

#include "harness/user_file.h"

using qov::test::Board;
using qov::test::CrLf;
using qov::test::RunResult;
using qov::test::RunSpec;

namespace {

// Runs the finder on small boards where a drop file describes the caller, and checks which areas
// that caller gets to see. HostBoard lays out three areas of rising level, Door32 or a hand-filled
// list of lines supplies the drop file, and AccessSeen boils the screen output down to a verdict
// on the level. The drop file has to be in place before the program starts, since its path is one
// of the command words. The last test swaps the three areas for a single one with a member list.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The name needs its padding, as in "SECRET  .ZIP", because AccessSeen looks for exactly that
// text. No colour code falls inside it.
std::string ListLine(const std::string& name) {
  return "^C1^C33^C40 " + name + " ^C37^C40  35K ^C0^C37^C40 A file^C0";
}

std::string Door32(const std::string& name, const std::string& level, const std::string& terminal) {
  return CrLf({"2", "0", "38400", "Stand-in host 1.0", "1", name, name, level, "60", terminal, "1"});
}

// Areas open to all, from level 7 and for level 9; no USER.HST.
struct HostBoard : Board {
  HostBoard() {
    WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + dir()});
    WriteText("FILES.HST", {"open;0;Utilities", "low;7;Games", "sysop;9;Sysop area"});
    WriteText("open/XXXXXXXX.XXX", {ListLine("PKZIP   .EXE")});
    WriteText("low/XXXXXXXX.XXX", {ListLine("DOOM    .ZIP")});
    WriteText("sysop/XXXXXXXX.XXX", {ListLine("SECRET  .ZIP")});
  }
  RunResult Find(const std::vector<std::string>& args, const std::string& keys) const {
    RunSpec spec;
    spec.program = "qovfind3";
    spec.args = args;
    spec.input = keys;
    return Run(spec);
  }
};

// What the caller's level lets the search show, area by area.
std::string AccessSeen(const std::string& out) {
  bool warned = out.find("Your access level is too low") != std::string::npos;
  bool restricted = out.find("Restricted access!") != std::string::npos;
  bool secret = out.find("SECRET  .ZIP") != std::string::npos;
  // Level 9 must show the secret file with no refusal, and a level below 7 must meet both
  // refusals. Any other mix, such as level 7 with only the restricted area closed, returns the
  // whole output so that the failed comparison prints it.
  if (secret && !warned && !restricted) return "level 9";
  if (!secret && warned && restricted) return "below 7";
  return "other: " + out;
}

TEST(FinderDropFile, AStandInHostWritesDoor32SysAndStartsTheFinder) {
  HostBoard b;
  // The host writes the drop file into the node's directory and names it
  // in DOS form, through the drive map.
  b.WriteScript("host.sh",
                "mkdir -p NODE1\n"
                "printf '2\\r\\n0\\r\\n38400\\r\\nStand-in 1.0\\r\\n1\\r\\nJohn Smith\\r\\n"
                "Johnny\\r\\n9\\r\\n60\\r\\n0\\r\\n1\\r\\n' > NODE1/DOOR32.SYS\n"
                "exec \"$QOVFIND3\" '/DROP:C:\\NODE1\\DOOR32.SYS' HY\n");
  RunSpec spec;
  spec.program = "/bin/sh";
  spec.args = {b.Path("host.sh")};
  spec.input = "SZIP\rQ";
  // Drive C stands for the board's directory, so C:\NODE1\DOOR32.SYS is the file the script has
  // just written.
  spec.env = {{"QOV_DRIVES", "C=" + b.dir()}, {"QOVFIND3", qov::test::BinPath("qovfind3")}};
  RunResult r = b.Run(spec);
  EXPECT_EQ(r.exitCode, 0);
  // The banner is 18 characters with its line ends (2 + 14 + 2), so an escape sequence in front of
  // it would fail here.
  EXPECT_EQ(r.out.substr(0, 18), "\r\nQOVFIND3 v3.56\r\n") << r.out;  // terminal 0: plain
  EXPECT_EQ(AccessSeen(r.out), "level 9");
  EXPECT_EQ(r.out.find("SYSTEM ERROR"), std::string::npos) << r.out;
}

TEST(FinderDropFile, LevelAndColourFromEitherLayout) {
  std::vector<std::string> doorSys(52, "0");
  doorSys[0] = "COM1:";
  doorSys[9] = "JOHN SMITH";
  doorSys[14] = "9";
  doorSys[19] = "GR";
  struct {
    const char* label;
    std::string bytes;
    std::vector<std::string> words;
    bool colour;
  } cases[] = {
      {"door32 ANSI", Door32("John Smith", "9", "1"), {"HY"}, true},
      {"door.sys", CrLf(doorSys), {"HY"}, true},
      {"letter word AN wins", Door32("John Smith", "9", "1"), {"AN", "HY"}, false},
  };
  for (const auto& c : cases) {
    HostBoard b;
    b.WriteBytes("DROP.SYS", c.bytes);
    std::vector<std::string> words = c.words;
    words.push_back(b.Path("DROP.SYS"));
    RunResult r = b.Find(words, "SZIP\rQ");
    EXPECT_EQ(r.exitCode, 0) << c.label;
    EXPECT_EQ(r.out.rfind("\x1b[2J", 0) == 0, c.colour) << c.label;
    EXPECT_EQ(AccessSeen(r.out), "level 9") << c.label;
  }
}

TEST(FinderDropFile, AFileThatCannotBeUsedIsReportedAndGivesLevelZero) {
  struct {
    const char* label;
    std::string bytes;  // empty: no file
    std::string message;
  } cases[] = {
      {"level no number", Door32("John Smith", "9x", "0"),
       "SYSTEM ERROR: Unusable drop file, line 8 (the security level) is not a number from 0 to "
       "65535: "},
      {"name with an escape", Door32("John\x1b[2J", "9", "0"),
       "SYSTEM ERROR: Unusable drop file, line 6 (the real name) holds control characters: "},
      {"cut short", Door32("John Smith", "9", "0").substr(0, 30),
       "SYSTEM ERROR: Unusable drop file, it has 4 lines, a DOOR32.SYS has at least 11: "},
      {"no file", "", "SYSTEM ERROR: Unable to find  "},
  };
  for (const auto& c : cases) {
    HostBoard b;
    // A USER.HST that would give level 9: a drop file word means it is not
    // looked at.
    b.WriteBytes("USER.HST", qov::test::UserBytes({.name = "JOHN SMITH", .level = 9}));
    if (!c.bytes.empty()) b.WriteBytes("DROP.SYS", c.bytes);
    // The first Return answers the error notice. The F and L words name the user in USER.HST, so
    // falling back on that file would show up as level 9.
    RunResult r = b.Find({"FJOHN", "LSMITH", "HY", b.Path("DROP.SYS")}, "\rSZIP\rQ");
    EXPECT_EQ(r.exitCode, 0) << c.label;
    std::string shown = c.message + Upper(b.Path("DROP.SYS"));
    EXPECT_NE(r.out.find(shown), std::string::npos) << c.label << "\n" << r.out;
    // One case carries this very sequence in the name, so a bad name must not be echoed either.
    EXPECT_EQ(r.out.find("\x1b[2J"), std::string::npos) << c.label;
    EXPECT_EQ(AccessSeen(r.out), "below 7") << c.label;
    // Skips the 14 characters of "SYSTEM ERROR: ", which the log line does not have.
    EXPECT_NE(b.Read("SYSTEM.ERR").find(c.message.substr(14)), std::string::npos) << c.label;
  }
}

TEST(FinderDropFile, NamesFromTheFileAreMatchedLiterallyInMemberLists) {
  HostBoard b;
  b.WriteText("FILES.HST", {"club;0;Club;CLUB.LST"});
  b.WriteText("club/XXXXXXXX.XXX", {ListLine("SECRET  .ZIP")});
  b.WriteText("CLUB.LST", {"JOHN SMITH"});
  // Area and caller are both at level 0, so membership alone decides. Either wildcard name would
  // fit JOHN SMITH if it were taken as a pattern.
  for (const auto& [name, member] : {std::pair<std::string, bool>{"john smith", true},
                                     {"* *", false}, {"J?HN SM?TH", false}}) {
    b.WriteBytes("DROP.SYS", Door32(name, "0", "0"));
    std::string out = b.Find({"HY", "V5M", b.Path("DROP.SYS")}, "SZIP\rQ").out;
    EXPECT_EQ(out.find("SECRET  .ZIP") != std::string::npos, member) << name << "\n" << out;
    EXPECT_EQ(out.find("Members only!") != std::string::npos, !member) << name;
  }
}

}  // namespace
