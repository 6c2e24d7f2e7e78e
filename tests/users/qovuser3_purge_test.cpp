// The purge of old users end to end, on 31 May 1990 under a faked clock:
// which users go, what the sysop sees, and that a kill at any moment leaves
// a whole user file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "reliability/sweep_support.h"
#include "users/user_file_fixture.h"

using namespace qov::test;

namespace {

const char* kToday = "1990-05-31 12:00:00";

std::string Pad(const std::string& text) { return text + std::string(41 - text.size(), ' '); }

User Called(const std::string& name, std::uint32_t date) {
  User u;
  u.name = name;
  u.lastCall = date;
  return u;
}

const User kOld = Called("OLD ONE", 900430);      // 31 days back
const User kEdge = Called("EDGE CASE", 900501);   // 30 days back
const User kNever = Called("NEVER CALLED", 0);
const User kOlder = Called("OLD TWO", 900101);
const User kToday_ = Called("CALLED TODAY", 900531);
const User kYesterday = Called("CALLED YESTERDAY", 900530);
const std::vector<User> kUsers{kOld, kEdge, kNever, kOlder, kToday_, kYesterday};

struct PurgeCase {
  std::string argument;
  std::vector<User> removed;
  std::vector<User> kept;
};

class PurgeTable : public ::testing::TestWithParam<PurgeCase> {};

TEST_P(PurgeTable, RemovesTheUsersPastTheLimit) {
  const PurgeCase& c = GetParam();
  Board b;
  MakeUserBoard(b, kUsers);
  auto r = b.Run(UserTool({c.argument}, "", kToday));
  std::string expected = kUserBanner;
  for (const User& u : c.removed) expected += Pad(u.name) + " Killed.\r\n";
  expected += "\r\nNo more entries.\r\n";
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes(c.kept));
  // The removed names are closed to sign-ups from the day of the purge.
  std::string purged;
  for (const User& u : c.removed) purged += "1990-05-31 " + u.name + "\r\n";
  std::vector<std::string> files = {".USER.HST-lock", "QOVUSER3.CNF", "USER.HST"};
  if (!purged.empty()) {
    files = {".PURGED.LST-lock", ".USER.HST-lock", "PURGED.LST", "QOVUSER3.CNF", "USER.HST"};
  }
  EXPECT_EQ(b.List(), files);
  if (!purged.empty()) {
    EXPECT_EQ(b.Read("PURGED.LST"), purged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PurgeTable,
    ::testing::Values(
        // Two expired users one after the other both go.
        PurgeCase{"/N:30", {kOld, kNever, kOlder}, {kEdge, kToday_, kYesterday}},
        PurgeCase{"/n:0030", {kOld, kNever, kOlder}, {kEdge, kToday_, kYesterday}},
        PurgeCase{"/N:0", {kOld, kEdge, kNever, kOlder, kYesterday}, {kToday_}},
        PurgeCase{"/N:9999", {kNever}, {kOld, kEdge, kOlder, kToday_, kYesterday}},
        PurgeCase{"/N:1000", {kNever}, {kOld, kEdge, kOlder, kToday_, kYesterday}}));

TEST(Purge, TooManyDaysRemovesNothing) {
  Board b;
  MakeUserBoard(b, kUsers);
  auto r = b.Run(UserTool({"/N:12345"}, "", kToday));
  EXPECT_EQ(r.out, kUserBanner + "\r\nToo many days back. Limit is 9999 days!\r\n");
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes(kUsers));
}

TEST(Purge, SwitchWithoutDigitsIsRefusedWithTheUsage) {
  for (const char* argument : {"/N", "/N30", "/p:"}) {
    Board b;
    MakeUserBoard(b, kUsers);
    auto r = b.Run(UserTool({argument}, "", kToday));
    EXPECT_EQ(r.out.substr(0, kUserBanner.size() + 21), kUserBanner + "\r\nCorrect Syntax is:-")
        << argument;
    EXPECT_EQ(r.out.find("Killed"), std::string::npos) << argument;
    EXPECT_EQ(b.Read("USER.HST"), UserFileBytes(kUsers)) << argument;
  }
}

std::string Asked(const User& u, const std::string& answer) {
  return Pad(u.name) + " Kill entry (Y/N) ? : N\b" + kClear + Pad(u.name) + answer + "\r\n";
}

TEST(Purge, AskingAnsweredNoLeavesTheFile) {
  Board b;
  MakeUserBoard(b, kUsers);
  auto r = b.Run(UserTool({"/P:30"}, "nN\r", kToday));
  EXPECT_EQ(r.out, kUserBanner + Asked(kOld, " Not Killed.") + Asked(kNever, " Not Killed.") +
                       Asked(kOlder, " Not Killed.") + "\r\nNo more entries.\r\n");
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes(kUsers));
}

TEST(Purge, AskingRemovesTheConfirmedOnes) {
  Board b;
  MakeUserBoard(b, kUsers);
  // Keys other than Y, N and RETURN are ignored.
  auto r = b.Run(UserTool({"/p:30"}, "xyqNY", kToday));
  EXPECT_EQ(r.out, kUserBanner + Asked(kOld, " Killed.") + Asked(kNever, " Not Killed.") +
                       Asked(kOlder, " Killed.") + "\r\nNo more entries.\r\n");
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes({kEdge, kNever, kToday_, kYesterday}));
}

TEST(Purge, EndOfInputKeepsTheRemovalsConfirmedSoFar) {
  Board b;
  MakeUserBoard(b, kUsers);
  auto r = b.Run(UserTool({"/P:30"}, "Y", kToday));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes({kEdge, kNever, kOlder, kToday_, kYesterday}));
}

// A removed user whom the board's lists still grant something: the sysop
// is told which lists, and they stay as he wrote them.
TEST(Purge, NamesTheListsThatStillGrantARemovedUser) {
  Board b;
  MakeUserBoard(b, kUsers);
  b.WriteText("QOVENTR3.MNU", {"HOSTMAIN:" + b.dir(), "M;S;Sysop;SYSOP.MNU;S", "X;Q;Quit"});
  b.WriteText("SYSOP.MNU", {"SUBSYSOP:COSYSOPS.LST", "B;B;Back"});
  b.WriteText("COSYSOPS.LST", {"ANNA BELL", "old two"});
  b.WriteText("FILES.HST", {b.dir() + "/files;0;Open", b.dir() + "/club;0;Club;CLUB.LST"});
  b.WriteText("CLUB.LST", {"  Old   One  (treasurer)"});
  auto r = b.Run(UserTool({"/N:30"}, "", kToday));
  EXPECT_EQ(r.out, kUserBanner + Pad(kOld.name) + " Killed.\r\n" + Pad(kNever.name) + " Killed.\r\n" +
                       Pad(kOlder.name) + " Killed.\r\nOLD ONE is still named in " + b.dir() +
                       "/CLUB.LST\r\nOLD TWO is still named in " + b.dir() +
                       "/COSYSOPS.LST\r\n\r\nNo more entries.\r\n");
  EXPECT_EQ(b.Read("COSYSOPS.LST"), "ANNA BELL\r\nold two\r\n");
}

// The quarantine file is rewritten with each purge: lines whose quarantine
// (365 days unless the front door's settings say otherwise) is over go,
// the others and the sysop's own lines stay.
TEST(Purge, DropsTheQuarantineLinesThatAreOver) {
  Board b;
  MakeUserBoard(b, {kOld, kEdge});
  b.WriteText("PURGED.LST", {"1989-05-31 OVER TODAY", "1989-06-01 HELD ONE MORE DAY", "kept by hand",
                             "1988-01-01 LONG OVER", "1990-05-30 YESTERDAY GONE"});
  b.Run(UserTool({"/N:30"}, "", kToday));
  EXPECT_EQ(b.Read("PURGED.LST"), CrLf({"1989-06-01 HELD ONE MORE DAY", "kept by hand",
                                        "1990-05-30 YESTERDAY GONE", "1990-05-31 OLD ONE"}));
}

TEST(Purge, ShortTailIsKept) {
  Board b;
  MakeUserBoard(b, kUsers);
  b.WriteBytes("USER.HST", UserFileBytes(kUsers) + "short");
  b.Run(UserTool({"/N:30"}, "", kToday));
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes({kEdge, kToday_, kYesterday}) + "short");
}

// A large user file, every other user expired on 31 May 1990.
std::vector<User> ManyUsers(int count) {
  std::vector<User> users;
  for (int i = 0; i < count; ++i) {
    users.push_back(Called("USER " + std::to_string(i), i % 2 ? 900530 : 890101));
  }
  return users;
}

TEST(Purge, KilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
  const std::vector<User> users = ManyUsers(60000);
  std::vector<User> kept;
  for (std::size_t i = 1; i < users.size(); i += 2) kept.push_back(users[i]);
  const std::string before = UserFileBytes(users), after = UserFileBytes(kept);
  Board b;
  std::set<std::string> seen;
  for (int ms : {2, 5, 10, 20, 40, 80, 160, kPatienceMs}) {
    MakeUserBoard(b, users);
    RunSpec spec = UserTool({"/N:30"}, "", kToday);
    spec.timeoutMs = ms;
    auto r = b.Run(spec);
    std::string now = b.Read("USER.HST");
    ASSERT_TRUE(now == before || now == after) << "killed after " << ms << " ms";
    seen.insert(now == before ? "old" : "new");
    if (!r.timedOut) {
      EXPECT_EQ(now, after);
    }
  }
  EXPECT_TRUE(seen.count("new"));
}

TEST(Purge, KilledWhileAskingKeepsEveryConfirmedRemoval) {
  const std::vector<User> users = ManyUsers(2000);
  Board b;
  for (int ms : {30, 100, 300}) {
    MakeUserBoard(b, users);
    RunSpec spec = UserTool({"/P:30"}, std::string(1000, 'Y'), kToday);
    spec.closeInput = false;
    spec.timeoutMs = ms;
    b.Run(spec);
    std::string now = b.Read("USER.HST");
    // The first j expired users are gone, every other user is there.
    ASSERT_EQ(now.size() % 73, 0u);
    std::size_t removed = users.size() - now.size() / 73;
    std::vector<User> expected;
    for (std::size_t i = 0; i < users.size(); ++i) {
      if (i % 2 == 1 || i / 2 >= removed) expected.push_back(users[i]);
    }
    ASSERT_EQ(now, UserFileBytes(expected)) << "killed after " << ms << " ms";
  }
}

// "/N" started in a session of its own on a large file, for signals.
struct PurgeRun {
  qov::sweep::Child child;
  bool Start(const Board& b) {
    qov::sweep::Child::Options o;
    o.argv = {"qovuser3", "/N:30"};
    o.cwd = b.dir();
    o.fakeTime = kToday;
    return child.Start(o);
  }
};

class PurgeStopped : public ::testing::TestWithParam<int> {};

// A break or hang-up while "/N" runs: the log names a user as killed only
// when the file no longer holds him, whether the signal came during the
// copy or after the new file was in place.
TEST_P(PurgeStopped, ListsOnlyRemovalsThatWereSaved) {
  const int sig = GetParam();
  const std::vector<User> users = ManyUsers(200000);
  std::vector<User> kept;
  for (std::size_t i = 1; i < users.size(); i += 2) kept.push_back(users[i]);
  const std::string before = UserFileBytes(users), after = UserFileBytes(kept);
  Board b;
  for (const char* when : {"banner", " Killed."}) {
    MakeUserBoard(b, users);
    PurgeRun run;
    ASSERT_TRUE(run.Start(b));
    run.child.WaitForOutput(when == std::string("banner") ? "V3.56" : when, 20000);
    run.child.Signal(sig);
    ASSERT_TRUE(run.child.Wait(20000).has_value());
    std::string now = b.Read("USER.HST");
    ASSERT_TRUE(now == before || now == after) << when;
    const std::string& out = run.child.output();
    if (now == before) {
      EXPECT_EQ(out.find("Killed"), std::string::npos) << when;
    } else {
      EXPECT_NE(out.find(Pad("USER 0") + " Killed.\r\n"), std::string::npos) << when;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, PurgeStopped, ::testing::Values(SIGINT, SIGHUP, SIGTERM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(Purge, FullDiskNamesNoUserAndFails) {
  Board b;
  MakeUserBoard(b, kUsers);
  qov::sweep::Child c;
  qov::sweep::Child::Options o;
  o.argv = {"qovuser3", "/N:30"};
  o.cwd = b.dir();
  o.fakeTime = kToday;
  o.fileSizeLimit = 100;  // the new file needs 219 bytes
  ASSERT_TRUE(c.Start(o));
  std::optional<int> code = c.Wait(20000);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  EXPECT_EQ(c.output().find("Killed"), std::string::npos) << c.output();
  EXPECT_NE(c.output().find("qovuser3: Unable to write " + b.dir() + "\\USER.HST" +
                            ", no user has been removed.\n"),
            std::string::npos)
      << c.output();
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes(kUsers));
}

// The host's user file, reached through a link and owned by the host's
// user: a purge run by root replaces the file the link names and leaves it
// the host's, with its mode.
TEST(Purge, TheHostKeepsItsUserFile) {
  Board b;
  MakeUserBoard(b, kUsers);
  b.MakeDir("host");
  b.WriteBytes("host/USER.HST", UserFileBytes(kUsers));
  std::remove(b.Path("USER.HST").c_str());
  ASSERT_EQ(symlink("host/USER.HST", b.Path("USER.HST").c_str()), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(b.Path("host/USER.HST").c_str(), 1234, 5678), 0);
  }
  ASSERT_EQ(chmod(b.Path("host/USER.HST").c_str(), 0640), 0);
  auto r = b.Run(UserTool({"/N:30"}, "", kToday));
  EXPECT_EQ(r.exitCode, 0);
  struct stat st;
  ASSERT_EQ(lstat(b.Path("USER.HST").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(b.Path("host/USER.HST").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_EQ(b.Read("host/USER.HST"), UserFileBytes({kEdge, kToday_, kYesterday}));
}

struct StatusCase {
  std::string name;
  std::vector<std::string> args;
  bool config = true;
  int exitCode = 0;
  std::string err;  // standard error (standard output is a pipe)
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class PurgeStatus : public ::testing::TestWithParam<StatusCase> {};

// "/N" is the batch job: its failures end non-zero and are repeated on
// standard error; the sysop's own modes end with 0.
TEST_P(PurgeStatus, SaysWhetherTheJobWasDone) {
  const StatusCase& c = GetParam();
  Board b;
  if (c.config) {
    MakeUserBoard(b, kUsers);
  } else {
    b.WriteBytes("USER.HST", UserFileBytes(kUsers));
  }
  auto r = b.Run(UserTool(c.args, "", kToday));
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PurgeStatus,
    ::testing::Values(
        StatusCase{"Done", {"/N:30"}, true, 0, ""},
        StatusCase{"NoConfiguration", {"/N:30"}, false, 1,
                   "qovuser3: Unable to find QOVUSER3.CNF configuration file\n"},
        StatusCase{"TooManyDays", {"/N:12345"}, true, 2,
                   "qovuser3: Too many days back. Limit is 9999 days!\n"},
        StatusCase{"NoDigits", {"/N30"}, true, 2,
                   "qovuser3: /N30 needs the number of days, as in /N:365\n"},
        StatusCase{"AskingTooManyDays", {"/P:12345"}, true, 0, ""},
        StatusCase{"BrowsingNoConfiguration", {}, false, 0, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
