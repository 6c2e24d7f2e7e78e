/*
 * Runs the date purge on small areas built in a scratch directory and then looks at the files it
 * leaves. The PurgeFixture tests purge one area through PurgeArea and compare the index byte for
 * byte, as well as which texts remain. The last test drives DatePurge directly with more areas
 * than it keeps under way. Dates compare as plain numbers, so 1000101 is later than 900101.
 */
#include "messages/purge.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "messages/test_dir.h"

using namespace qov::messages;
using namespace qov::messages::testing;

namespace {

struct PurgeFixture : ::testing::Test {
  // Declared before dirs, which is initialized from it; index and texts share the one directory.
  ScratchDir d;
  AreaDirectories dirs{d.dir(), d.dir()};
  // Messages 1-4: two old ones between two new ones.
  std::string MakeBase() {
    std::string idx;
    // A purge at 900101 keeps message 1, whose date equals the limit, and message 4; 891231 and
    // 890101 lie below it.
    const std::uint32_t dates[] = {900101, 891231, 890101, 1000101};
    for (std::uint16_t t = 1; t <= 4; ++t) {
      idx += HeaderBytes(MakeHeader(t, dates[t - 1]));
      d.WriteBytes(std::to_string(t) + ".MSG", "text " + std::to_string(t));
    }
    d.WriteBytes("MESSAGE.IDX", idx);
    return idx;
  }
};

}  // namespace

TEST_F(PurgeFixture, KeepsMessagesOnOrAfterTheDateInOrder) {
  std::string idx = MakeBase();
  PurgeResult r = PurgeArea(dirs, 900101);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.kept, 2u);
  // A header takes 142 bytes, so this is record 1 followed by everything from byte 426 on, which
  // is record 4.
  EXPECT_EQ(d.Read("MESSAGE.IDX"), idx.substr(0, 142) + idx.substr(3 * 142));
  EXPECT_TRUE(d.Exists("1.MSG"));
  EXPECT_FALSE(d.Exists("2.MSG"));
  EXPECT_FALSE(d.Exists("3.MSG"));
  EXPECT_TRUE(d.Exists("4.MSG"));
}

TEST_F(PurgeFixture, AllOldLeavesNoIndexAndNoTemporaryFile) {
  MakeBase();
  // Later than the newest date, 1000101, so no header is kept.
  PurgeResult r = PurgeArea(dirs, 1100101);
  EXPECT_TRUE(r.completed);
  EXPECT_FALSE(d.Exists("MESSAGE.IDX"));
  // Only the lock file may remain; a text or an unfinished replacement index would be reported
  // here.
  for (auto& e : std::filesystem::directory_iterator(d.dir()))
    if (e.path().filename() != ".MESSAGE.IDX-lock") ADD_FAILURE() << "left behind: " << e.path();
}

TEST_F(PurgeFixture, NothingOldRewritesTheSameContent) {
  // Four bytes are too few for a header, so the rewritten index ends after the four whole records.
  std::string idx = MakeBase() + "torn";
  d.WriteBytes("MESSAGE.IDX", idx);
  PurgeArea(dirs, 101);
  EXPECT_EQ(d.Read("MESSAGE.IDX"), idx.substr(0, 4 * 142));
}

TEST_F(PurgeFixture, AFailedRewriteKeepsTheOldIndexAndEveryText) {
  std::string idx = MakeBase();
  // The faults strike in turn the writing of the new index, its flush and its rename. One base
  // serves all three, since each failed run must leave it as it was.
  for (auto faults : {qov::platform::FileFaults{.failWriteAfterBytes = 10},
                      qov::platform::FileFaults{.failSync = true},
                      qov::platform::FileFaults{.failRename = true}}) {
    qov::platform::SetFaultsForTest(faults);
    PurgeResult r = PurgeArea(dirs, 900101);
    // Cleared before the checks, so that neither they nor a later test run under the fault.
    qov::platform::SetFaultsForTest({});
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(d.Read("MESSAGE.IDX"), idx);
    for (int t = 1; t <= 4; ++t) EXPECT_TRUE(d.Exists(std::to_string(t) + ".MSG")) << t;
  }
}

TEST_F(PurgeFixture, ATextStillUsedByAKeptHeaderStays) {
  // Two headers share text 5: the older is dropped, but the newer one still marks the number as
  // kept.
  std::string idx = HeaderBytes(MakeHeader(5, 800101)) + HeaderBytes(MakeHeader(5, 990101));
  d.WriteBytes("MESSAGE.IDX", idx);
  d.WriteBytes("5.MSG", "shared");
  PurgeArea(dirs, 900101);
  EXPECT_TRUE(d.Exists("5.MSG"));
}

TEST_F(PurgeFixture, MissingIndexIsNoWork) {
  EXPECT_FALSE(PurgeArea(dirs, 900101).indexFound);
}

TEST_F(PurgeFixture, LargeIndexCrossesReadBlocks) {
  std::string idx, expect;
  // 1200 headers of 142 bytes are 170400 bytes, while one read block holds 461 headers, so the
  // copy needs three blocks (461, 461 and 278). Each third header is old: 400 go and 800 stay.
  for (std::uint16_t t = 1; t <= 1200; ++t) {
    std::string rec = HeaderBytes(MakeHeader(t, t % 3 ? 900101 : 800101));
    idx += rec;
    if (t % 3) expect += rec;
  }
  d.WriteBytes("MESSAGE.IDX", idx);
  PurgeResult r = PurgeArea(dirs, 900101);
  EXPECT_EQ(r.kept, 800u);
  EXPECT_EQ(d.Read("MESSAGE.IDX"), expect);
}

TEST(TextNumberOfName, OnlyPlainNumbersAreTexts) {
  struct Case { const char* name; int number; };
  // The cases sit on both sides of each limit: 65535 is the largest number, 123456 has a digit too
  // many, and 027 is refused for its leading zero.
  for (const Case& c : {Case{"27.MSG", 27}, Case{"27.msg", 27}, Case{"0.MSG", 0},
                        Case{"65535.MSG", 65535}, Case{"65536.MSG", -1}, Case{"027.MSG", -1},
                        Case{"NOTE.MSG", -1}, Case{".MSG", -1}, Case{"27.MSGX", -1},
                        Case{"27.BAK", -1}, Case{"123456.MSG", -1}, Case{"2A.MSG", -1}})
    EXPECT_EQ(TextNumberOfName(c.name), c.number) << c.name;
}

TEST_F(PurgeFixture, TextsNoKeptHeaderUsesGoToo) {
  MakeBase();
  // No header ever named text 9, so it can only go because the purge lists the directory; NOTE.MSG
  // has no text number and is passed over.
  d.WriteBytes("9.MSG", "left by a purge ended after its rename");
  d.WriteBytes("NOTE.MSG", "not a text");
  PurgeArea(dirs, 900101);
  EXPECT_FALSE(d.Exists("9.MSG"));
  EXPECT_TRUE(d.Exists("NOTE.MSG"));
  EXPECT_TRUE(d.Exists("1.MSG"));
}

// More areas than are kept under way at once, each with its own share of
// old headers: every area is finished once, under its own tag, with its
// own counts, its old texts gone and its kept ones there.
TEST(DatePurgeRun, EveryAreaFinishesOnceWithItsOwnResult) {
  ScratchDir d;
  // 21 areas against a limit of 16: the last five calls of Start each have to finish the oldest
  // area first.
  constexpr std::size_t kAreas = DatePurge::kMostUnderWay + 5;
  std::vector<AreaDirectories> areas;
  for (std::size_t a = 0; a < kAreas; ++a) {
    std::string name = "A" + std::to_string(a);
    d.MakeDir(name);
    std::string idx;
    for (std::uint16_t t = 1; t <= a + 1; ++t) {
      // Area a gets a + 1 messages of which only the first is new, so it drops exactly a: area 3
      // holds four and drops three. That is why check can compare dropped with the tag.
      idx += HeaderBytes(MakeHeader(t, t == 1 ? 990101 : 800101));
      d.WriteBytes(name + "/" + std::to_string(t) + ".MSG", "text");
    }
    d.WriteBytes(name + "/MESSAGE.IDX", idx);
    areas.push_back({d.Path(name), d.Path(name)});
  }
  std::vector<int> seen(kAreas, 0);
  auto check = [&](std::size_t tag, const PurgeResult& r) {
    // Leaves only the lambda on failure, but before seen is indexed with a bad tag.
    ASSERT_LT(tag, kAreas);
    ++seen[tag];
    EXPECT_TRUE(r.completed) << tag;
    EXPECT_EQ(r.kept, 1u) << tag;
    EXPECT_EQ(r.dropped, tag) << tag;
  };
  {
    DatePurge run(900101);
    for (std::size_t a = 0; a < kAreas; ++a) {
      EXPECT_FALSE(run.Start(a, areas[a]).has_value()) << a;
      for (const auto& [tag, r] : run.Finished(false)) check(tag, r);
    }
    while (run.underWay() > 0)
      for (const auto& [tag, r] : run.Finished(true)) check(tag, r);
    // Nothing should be left by now; an area handed out a second time would raise its count in
    // seen above 1.
    for (const auto& [tag, r] : run.Finished(false)) check(tag, r);
  }
  for (std::size_t a = 0; a < kAreas; ++a) {
    std::string name = "A" + std::to_string(a);
    EXPECT_EQ(seen[a], 1) << a;
    EXPECT_EQ(d.Read(name + "/MESSAGE.IDX"), HeaderBytes(MakeHeader(1, 990101))) << a;
    EXPECT_TRUE(d.Exists(name + "/1.MSG")) << a;
    // Area 0 has no old message, so there is no erased text to look for.
    if (a > 0) {
      EXPECT_FALSE(d.Exists(name + "/" + std::to_string(a + 1) + ".MSG")) << a;
    }
  }
}
