/*
 * Runs the header index against real files in a scratch directory and compares the bytes left on
 * disk as well as the answers of the open object. That matters most for removal, which puts a new
 * file in place of the one held open. The last two tests cover the area's text files and the
 * clearing up when an area is left.
 */
#include "messages/message_index.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "messages/area_files.h"
#include "messages/test_dir.h"

using namespace qov::messages;
using namespace qov::messages::testing;

namespace {

// Builds the bytes of a whole index, one header per text number. It serves both as the starting
// file and as the expected result, so a comparison covers every byte of the headers.
std::string Index(std::initializer_list<std::uint16_t> texts) {
  std::string bytes;
  for (std::uint16_t t : texts) bytes += HeaderBytes(MakeHeader(t, 900101));
  return bytes;
}

}  // namespace

TEST(MessageIndex, MissingIndexDoesNotOpen) {
  ScratchDir d;
  MessageIndex index;
  EXPECT_FALSE(index.Open(d.dir()));
  EXPECT_EQ(index.Count(), 0u);
}

TEST(MessageIndex, CountIgnoresATornRecordAndAppendReplacesIt) {
  ScratchDir d;
  // 70000 bytes hold 492 headers of 142 bytes (69864) and a torn piece of 136. The append writes
  // at 69864, over that piece, and the file ends at 70006.
  d.WriteBytes("MESSAGE.IDX", std::string(70000, '\0'));
  MessageIndex index;
  ASSERT_TRUE(index.Open(d.dir()));
  EXPECT_EQ(index.Count(), 492u);
  EXPECT_FALSE(index.ReadAt(492 * kHeaderSize).has_value());
  ASSERT_TRUE(index.AppendHeader(MakeHeader(7, 900101)));
  EXPECT_EQ(index.Count(), 493u);
  EXPECT_EQ(d.Read("MESSAGE.IDX").size(), 493 * kHeaderSize);
  EXPECT_EQ(index.ReadAt(492 * kHeaderSize)->textNumber, 7);
}

TEST(MessageIndex, RemovingTheMiddleRecordClosesUp) {
  ScratchDir d;
  d.WriteBytes("MESSAGE.IDX", Index({1, 2, 3}));
  d.WriteBytes("3.MSG", "text three");
  MessageIndex index;
  ASSERT_TRUE(index.Open(d.dir()));
  ASSERT_TRUE(index.RemoveIndexSlot(kHeaderSize));
  EXPECT_EQ(d.Read("MESSAGE.IDX"), Index({1, 3}));
  // Count and ReadAt go through the index's own handle, so they would still see three records had
  // RemoveIndexSlot not reopened the file after the rename.
  EXPECT_EQ(index.Count(), 2u);
  EXPECT_EQ(index.ReadAt(kHeaderSize)->textNumber, 3);
  EXPECT_EQ(d.Read("3.MSG"), "text three");
}

TEST(MessageIndex, RemovingTheOnlyRecordLeavesNoBytes) {
  ScratchDir d;
  d.WriteBytes("MESSAGE.IDX", Index({4}));
  MessageIndex index;
  ASSERT_TRUE(index.Open(d.dir()));
  // Nothing lies before or behind the record, so the replacement file is committed without any
  // bytes.
  ASSERT_TRUE(index.RemoveIndexSlot(0));
  EXPECT_EQ(index.Count(), 0u);
  EXPECT_EQ(d.Read("MESSAGE.IDX"), "");
}

TEST(MessageIndex, FailedRemovalLeavesTheOldIndex) {
  ScratchDir d;
  d.WriteBytes("MESSAGE.IDX", Index({1, 2, 3}));
  MessageIndex index;
  ASSERT_TRUE(index.Open(d.dir()));
  // The new index would be 284 bytes, so the first fault stops it partway; the others fail at the
  // sync and at the rename. The same open index serves all three rounds, since its handle changes
  // only after a successful commit.
  for (auto faults : {qov::platform::FileFaults{.failWriteAfterBytes = 100},
                      qov::platform::FileFaults{.failSync = true},
                      qov::platform::FileFaults{.failRename = true}}) {
    qov::platform::SetFaultsForTest(faults);
    EXPECT_FALSE(index.RemoveIndexSlot(0));
    // Faults are cleared before the file is read back, so that they touch only the removal.
    qov::platform::SetFaultsForTest({});
    EXPECT_EQ(d.Read("MESSAGE.IDX"), Index({1, 2, 3}));
  }
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(d.dir())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(MessageIndex, NextTextNumber) {
  ScratchDir d;
  MessageIndex index;
  ASSERT_TRUE(index.Create(d.dir()));
  EXPECT_EQ(index.NextTextNumber(), 1);
  index.AppendHeader(MakeHeader(39, 900101));
  index.AppendHeader(MakeHeader(40, 900101));
  EXPECT_EQ(index.NextTextNumber(), 41);
  index.RemoveIndexSlot(kHeaderSize);
  // The number comes from the last record, not from a counter: with 40 removed, 39 is last and 40
  // is given out again.
  EXPECT_EQ(index.NextTextNumber(), 40);
  index.AppendHeader(MakeHeader(65535, 900101));
  // 65535 plus one wraps to 0 in 16 bits.
  EXPECT_EQ(index.NextTextNumber(), 0);
}

TEST(MessageIndex, ReadOnlyIndexIsReadButNotWritten) {
  ScratchDir d;
  d.WriteBytes("MESSAGE.IDX", Index({1, 2}));
  std::filesystem::permissions(d.Path("MESSAGE.IDX"), std::filesystem::perms::owner_read);
  // Permission bits do not stop root, for whom the index would open writable and the checks below
  // would fail.
  if (::access(d.Path("MESSAGE.IDX").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  MessageIndex index;
  ASSERT_TRUE(index.Open(d.dir()));
  EXPECT_TRUE(index.readOnly());
  EXPECT_EQ(index.ReadAt(kHeaderSize)->textNumber, 2);
  // Both changes are refused on the read-only flag before a byte is written.
  EXPECT_FALSE(index.WriteAt(0, MakeHeader(9, 1)));
  EXPECT_FALSE(index.RemoveIndexSlot(0));
  EXPECT_EQ(d.Read("MESSAGE.IDX"), Index({1, 2}));
}

TEST(AreaFiles, TextPathsAndBlankTexts) {
  ScratchDir d;
  // The index directory comes first, the text directory second; a separator already at the end is
  // not doubled, and an empty directory gives the bare file name.
  AreaDirectories dirs{d.dir(), d.dir() + "/"};
  EXPECT_EQ(TextFilePath(dirs, 27), d.dir() + "/27.MSG");
  EXPECT_EQ(TextFilePath(AreaDirectories{"", ""}, 5), "5.MSG");
  EXPECT_EQ(TextFilePath(AreaDirectories{"", "C:\\MSG"}, 5), "C:\\MSG\\5.MSG");
  ASSERT_TRUE(CreateBlankText(dirs, 1));
  EXPECT_EQ(d.Read("1.MSG"), " ");
  d.WriteBytes("2.MSG", "kept");
  // An existing text counts as success and must not be replaced by a blank one.
  EXPECT_TRUE(EnsureText(dirs, 2));
  EXPECT_EQ(d.Read("2.MSG"), "kept");
}

TEST(AreaFiles, LeavingAnAreaErasesAnEmptyIndexAndBackups) {
  ScratchDir d;
  AreaDirectories dirs{d.dir(), d.dir()};
  d.WriteBytes("MESSAGE.IDX", "");
  d.WriteBytes("1.BAK", "x");
  d.WriteBytes("2.bak", "x");
  d.WriteBytes("1.MSG", "x");
  MessageIndex index;
  ASSERT_TRUE(index.Open(d.dir()));
  LeaveArea(index, dirs);
  EXPECT_FALSE(d.Exists("MESSAGE.IDX"));
  EXPECT_FALSE(d.Exists("1.BAK"));
  EXPECT_FALSE(d.Exists("2.bak"));
  EXPECT_TRUE(d.Exists("1.MSG"));

  // With one header in it the index must survive the same call, so it is the empty count that lets
  // it be erased.
  d.WriteBytes("MESSAGE.IDX", Index({1}));
  ASSERT_TRUE(index.Open(d.dir()));
  LeaveArea(index, dirs);
  EXPECT_TRUE(d.Exists("MESSAGE.IDX"));
}
