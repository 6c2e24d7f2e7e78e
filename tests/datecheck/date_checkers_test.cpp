// TIRVAMOL and DAGVISOR end to end under a faked clock: a marker file with a
// chosen stamp, the exit code, and the stamp left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "harness/board.h"

using qov::test::Board;
using qov::test::RunSpec;

namespace {

const char* kMarker = "MARKER.FLG";
const std::string kTirvamol = "\r\nTIRVAMOL V1.00\r\n";
const std::string kDagvisor = "\r\nDAGVISOR V1.00\r\n";

// A file's modification time in local time, as "YYYY-MM-DD HH:MM:SS".
std::string StampOf(const Board& b, const std::string& rel) {
  struct stat st;
  if (stat(b.Path(rel).c_str(), &st) != 0) return "none";
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

struct Stamp {
  int year, month, day, hour, minute;
};

void MakeMarker(const Board& b, const Stamp& s) {
  b.WriteBytes(kMarker, "job marker");
  b.SetStamp(kMarker, s.year, s.month, s.day, s.hour, s.minute, 0);
}

qov::test::RunResult RunAt(const Board& b, const std::string& program,
                           std::vector<std::string> args, const std::string& now) {
  RunSpec spec;
  spec.program = program;
  spec.args = std::move(args);
  spec.fakeTime = now;
  return b.Run(spec);
}

struct DueCase {
  const char* program;
  std::vector<std::string> args;  // after the marker's name
  Stamp stamp;
  const char* now;
  int exitCode;
  const char* stampAfter;  // nullptr: unchanged
};

class DueTable : public ::testing::TestWithParam<DueCase> {};

TEST_P(DueTable, ExitCodeAndStamp) {
  const DueCase& c = GetParam();
  Board b;
  MakeMarker(b, c.stamp);
  std::string before = StampOf(b, kMarker);
  std::vector<std::string> args{kMarker};
  args.insert(args.end(), c.args.begin(), c.args.end());
  auto r = RunAt(b, c.program, args, c.now);
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(r.out, std::string(c.program) == "dagvisor" ? kDagvisor : kTirvamol);
  EXPECT_EQ(StampOf(b, kMarker), c.stampAfter ? c.stampAfter : before);
  EXPECT_EQ(b.Read(kMarker), "job marker");
}

INSTANTIATE_TEST_SUITE_P(
    Checks, DueTable,
    ::testing::Values(
        DueCase{"dagvisor", {}, {2026, 5, 30, 23, 59}, "2026-05-31 00:00:10", 0,
                "2026-05-31 00:00:10"},
        DueCase{"dagvisor", {}, {2026, 5, 31, 0, 1}, "2026-05-31 18:30:00", 1,
                "2026-05-31 18:30:00"},
        DueCase{"dagvisor", {}, {2025, 5, 31, 12, 0}, "2026-05-31 12:00:00", 0,
                "2026-05-31 12:00:00"},
        DueCase{"tirvamol", {}, {2026, 5, 30, 12, 0}, "2026-05-31 08:00:00", 0,
                "2026-05-31 08:00:00"},
        DueCase{"tirvamol", {}, {2026, 5, 31, 0, 0}, "2026-05-31 23:00:00", 1, nullptr},
        // The time must be past the given minute, also without the option.
        DueCase{"tirvamol", {}, {2026, 5, 30, 12, 0}, "2026-05-31 00:00:59", 1, nullptr},
        DueCase{"tirvamol", {"/7-00:00"}, {2026, 5, 25, 12, 0}, "2026-05-31 12:00:00", 1,
                nullptr},
        DueCase{"tirvamol", {"/7-00:00"}, {2026, 5, 24, 12, 0}, "2026-05-31 12:00:00", 0,
                "2026-05-31 12:00:00"},
        DueCase{"tirvamol", {"/1-18:30"}, {2026, 5, 30, 12, 0}, "2026-05-31 18:30:59", 1,
                nullptr},
        DueCase{"tirvamol", {"/1-18:30"}, {2026, 5, 30, 12, 0}, "2026-05-31 18:31:00", 0,
                "2026-05-31 18:31:00"},
        // Cut to "/365-18:3": the minute is 3.
        DueCase{"tirvamol", {"/365-18:30"}, {2025, 5, 31, 12, 0}, "2026-05-31 18:04:00", 0,
                "2026-05-31 18:04:00"},
        DueCase{"tirvamol", {"/365-18:30"}, {2025, 5, 31, 12, 0}, "2026-05-31 18:03:00", 1,
                nullptr},
        // 28 February and 1 March are one day apart, in a leap year too.
        DueCase{"tirvamol", {"/2-00:00"}, {2024, 2, 28, 12, 0}, "2024-03-01 12:00:00", 1,
                nullptr},
        DueCase{"tirvamol", {"/1-00:00"}, {2024, 2, 28, 12, 0}, "2024-03-01 12:00:00", 0,
                "2024-03-01 12:00:00"},
        DueCase{"tirvamol", {"/1-00:00"}, {2024, 2, 29, 12, 0}, "2024-03-01 12:00:00", 1,
                nullptr},
        DueCase{"tirvamol", {"/2-00:00"}, {2025, 12, 31, 12, 0}, "2026-01-01 12:00:00", 1,
                nullptr},
        DueCase{"tirvamol", {"/1-00:00"}, {2025, 12, 31, 12, 0}, "2026-01-01 12:00:00", 0,
                "2026-01-01 12:00:00"}));

TEST(Dagvisor, TwiceOnOneDayThenTheNextDay) {
  Board b;
  MakeMarker(b, {2026, 5, 20, 9, 0});
  EXPECT_EQ(RunAt(b, "dagvisor", {kMarker}, "2026-05-31 09:00:00").exitCode, 0);
  EXPECT_EQ(RunAt(b, "dagvisor", {kMarker}, "2026-05-31 21:15:30").exitCode, 1);
  EXPECT_EQ(StampOf(b, kMarker), "2026-05-31 21:15:30");
  EXPECT_EQ(RunAt(b, "dagvisor", {kMarker}, "2026-06-01 00:00:05").exitCode, 0);
}

TEST(Tirvamol, DueOnceThenNotAgainTheSameDay) {
  Board b;
  b.MakeDir("jobs");
  b.WriteBytes("jobs/nightly", "");
  b.SetStamp("jobs/nightly", 2026, 5, 30, 22, 0, 0);
  // A full path and a comma between the parameters.
  std::string path = b.Path("jobs/nightly");
  EXPECT_EQ(RunAt(b, "tirvamol", {path + ",/1-20:00"}, "2026-05-31 20:01:00").exitCode, 0);
  EXPECT_EQ(RunAt(b, "tirvamol", {path, "/1-20:00"}, "2026-05-31 23:00:00").exitCode, 1);
  EXPECT_EQ(StampOf(b, "jobs/nightly"), "2026-05-31 20:01:00");
}

TEST(Checkers, MissingMarkerIsReportedAndNotCreated) {
  for (const char* program : {"dagvisor", "tirvamol"}) {
    Board b;
    auto r = RunAt(b, program, {"NOFILE.FLG"}, "2026-05-31 12:00:00");
    EXPECT_EQ(r.exitCode, 0) << program;
    std::string banner = std::string(program) == "dagvisor" ? kDagvisor : kTirvamol;
    EXPECT_EQ(r.out, banner + "\r\nUnable to find NOFILE.FLG in the current directory.\r\n\r\n");
    // Output to a pipe: the reason for the answer also goes to standard error.
    EXPECT_EQ(r.err, std::string(program) +
                         ": Unable to find NOFILE.FLG; due, and due on every run until it exists\n");
    EXPECT_TRUE(b.List().empty());
  }
}

TEST(Checkers, DirectoryIsNoMarker) {
  Board b;
  b.MakeDir("dir");
  auto r = RunAt(b, "dagvisor", {"dir"}, "2026-05-31 12:00:00");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kDagvisor + "\r\nUnable to find dir in the current directory.\r\n\r\n");
}

TEST(Dagvisor, InvalidCommandLines) {
  const std::string usage =
      kDagvisor +
      "\r\nInvalid command line. The full Pathname of a file is required as a parameter.\r\n\r\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{kMarker, "/1-00:00"}}) {
    Board b;
    MakeMarker(b, {2026, 5, 1, 12, 0});
    auto r = RunAt(b, "dagvisor", args, "2026-05-31 12:00:00");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, usage);
    EXPECT_EQ(r.err, "dagvisor: invalid command line: one marker file is needed; not due\n");
    EXPECT_EQ(StampOf(b, kMarker), "2026-05-01 12:00:00");
  }
}

TEST(Tirvamol, InvalidCommandLinesShowTheSyntax) {
  const std::string help =
      kTirvamol +
      "\r\nInvalid command line.\r\n\r\n"
      "Correct syntax is:-\r\n\r\n"
      "TIRVAMOL <pathname> (/n)\r\n\r\n"
      "<pathname> is required and is the full Pathname to the file which is to\r\n"
      "           have its date checked.\r\n"
      "/nnn       is optional. If specified, 'nnn'is the number of days required.\r\n"
      "           since last run\r\n\r\n";
  const std::vector<std::vector<std::string>> bad{
      {}, {kMarker, "/7"}, {kMarker, "7-18:30"}, {kMarker, "/x-18:30"},
      {kMarker, "/7-18:3x"}, {kMarker, "/1-00:00", "extra"}};
  for (const auto& args : bad) {
    Board b;
    MakeMarker(b, {2026, 5, 1, 12, 0});
    auto r = RunAt(b, "tirvamol", args, "2026-05-31 12:00:00");
    EXPECT_EQ(r.exitCode, 1) << (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(r.out, help);
    EXPECT_NE(r.err.find("tirvamol: invalid command line"), std::string::npos) << r.err;
    EXPECT_EQ(StampOf(b, kMarker), "2026-05-01 12:00:00");
  }
}

}  // namespace
