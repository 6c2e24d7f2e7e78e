/*
 * Checks RewriteUserFile on real files: the outcome it returns, the bytes it leaves and whether a
 * temporary file stays behind. The fixture names a USER.HST in a board's directory and helps to
 * write, read and count; records are one repeated letter, so expected contents are built by
 * joining strings. Injected file faults and the break flag outlast a call, so the tests set them
 * back themselves.
 */
#include "users/qovuser3_rewrite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/board.h"
#include "platform/console.h"
#include "platform/files.h"
#include "users/user_record.h"

using namespace qov::users;
namespace fs = std::filesystem;

namespace {

class RewriteTest : public ::testing::Test {
 protected:
  // The file itself is not made here; MissingFileFails needs it absent.
  void SetUp() override {
    path_ = dir_ + "/USER.HST";
  }
  void TearDown() override {
    qov::platform::SetFaultsForTest({});
  }

  // A record whose every byte is the letter.
  static std::string Rec(char letter) { return std::string(kUserRecordSize, letter); }

  void Write(const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a rewrite opens it. Opening also truncates, which lets a loop start over.
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  std::string Read() {
    std::ifstream f(path_, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The directory's entries but the user file's lock file, which stays.
  std::size_t Entries() {
    std::size_t n = 0;
    // Each entry but the lock file adds 1, so a temporary file left beside USER.HST would make it
    // 2.
    for (const auto& e : fs::directory_iterator(dir_)) n += e.path().filename() != ".USER.HST-lock";
    return n;
  }

  qov::test::Board board_;
  // Must stay below board_: members are initialized in the order of declaration, and this one
  // reads board_.
  std::string dir_ = board_.dir();
  std::string path_;
};

KeepRecord Without(std::uint64_t gone) {
  return [gone](std::uint64_t i, const std::uint8_t*) { return i != gone; };
}

TEST_F(RewriteTest, LeavesOutTheRecordsAndKeepsTheShortTail) {
  // 3 * 73 + 4 = 223 bytes; without record 1 there are 150.
  Write(Rec('a') + Rec('b') + Rec('c') + "tail");
  EXPECT_EQ(RewriteUserFile(path_, Without(1), BreakDuringRewrite::Abandon),
            RewriteOutcome::Replaced);
  EXPECT_EQ(Read(), Rec('a') + Rec('c') + "tail");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(RewriteTest, KeepSeesEveryRecordOnceAcrossReadChunks) {
  std::string all;
  // More than two of the rewrite's 4096-record reads, so the index must run on from one to the
  // next. The 6666 records kept are 486618 bytes, past the 262144 at which output is written
  // early.
  for (int i = 0; i < 10000; ++i) all += Rec(static_cast<char>('a' + i % 26));
  Write(all);
  std::uint64_t seen = 0;
  std::string expected;
  auto keep = [&](std::uint64_t i, const std::uint8_t* bytes) {
    EXPECT_EQ(i, seen++);
    EXPECT_EQ(bytes[0], static_cast<std::uint8_t>('a' + i % 26));
    bool stays = i % 3 != 0;
    if (stays) expected += Rec(static_cast<char>(bytes[0]));
    return stays;
  };
  EXPECT_EQ(RewriteUserFile(path_, keep, BreakDuringRewrite::Abandon), RewriteOutcome::Replaced);
  EXPECT_EQ(seen, 10000u);
  EXPECT_EQ(Read(), expected);
}

TEST_F(RewriteTest, NothingRemovedLeavesTheFileAlone) {
  Write(Rec('a') + Rec('b'));
  auto before = fs::last_write_time(path_);
  EXPECT_EQ(RewriteUserFile(path_, [](std::uint64_t, const std::uint8_t*) { return true; },
                            BreakDuringRewrite::Abandon),
            RewriteOutcome::Unchanged);
  EXPECT_EQ(Read(), Rec('a') + Rec('b'));
  // A rename of an identical copy would pass the content check; the time shows the file was not
  // replaced.
  EXPECT_EQ(fs::last_write_time(path_), before);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(RewriteTest, RemovingTheOnlyRecordLeavesAnEmptyFile) {
  Write(Rec('a'));
  EXPECT_EQ(RewriteUserFile(path_, Without(0), BreakDuringRewrite::Finish),
            RewriteOutcome::Replaced);
  EXPECT_EQ(Read(), "");
}

TEST_F(RewriteTest, FailuresKeepTheOldFileAndLeaveNoTemporaryFile) {
  const std::string old = Rec('a') + Rec('b') + Rec('c');
  for (const qov::platform::FileFaults& fault :
       {qov::platform::FileFaults{10, false, false}, qov::platform::FileFaults{-1, true, false},
        qov::platform::FileFaults{-1, false, true}}) {
    Write(old);
    qov::platform::SetFaultsForTest(fault);
    // A record has to go: were all kept, the copy would be abandoned as Unchanged before its last
    // write and commit.
    EXPECT_EQ(RewriteUserFile(path_, Without(0), BreakDuringRewrite::Abandon),
              RewriteOutcome::Failed);
    qov::platform::SetFaultsForTest({});
    EXPECT_EQ(Read(), old);
    EXPECT_EQ(Entries(), 1u);
  }
}

TEST_F(RewriteTest, MissingFileFails) {
  EXPECT_EQ(RewriteUserFile(path_, Without(0), BreakDuringRewrite::Abandon),
            RewriteOutcome::Failed);
  EXPECT_FALSE(fs::exists(path_));
}

}  // namespace

// What follows a removal runs after the new file is in place and before a
// break may end the program: a Ctrl-C then is held like one during the copy.
TEST_F(RewriteTest, WhatFollowsARemovalRunsUnderTheBreakHold) {
  qov::platform::StartConsole();
  qov::platform::SetBreakExitCode(3);  // a break that ends the test fails it
  Write(Rec('a') + Rec('b'));
  bool ran = false;
  EXPECT_EQ(RewriteUserFile(path_, Without(0), BreakDuringRewrite::Finish,
                            [&] {
                              // Reading the new content here proves the rename came before the
                              // callback.
                              EXPECT_EQ(Read(), Rec('b'));
                              raise(SIGINT);  // ends the program at once unless held
                              ran = true;
                            }),
            RewriteOutcome::Replaced);
  EXPECT_TRUE(ran);
  // The break is held, not lost: EndIfStopped() looks at this flag afterwards.
  EXPECT_TRUE(qov::platform::BreakFlag());
  qov::platform::SetBreakFlag(false);
  // Nothing removed: nothing follows.
  ran = false;
  // One record is left by now, so index 5 matches none and all stay.
  EXPECT_EQ(RewriteUserFile(path_, Without(5), BreakDuringRewrite::Finish, [&] { ran = true; }),
            RewriteOutcome::Unchanged);
  EXPECT_FALSE(ran);
}
