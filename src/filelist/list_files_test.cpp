/*
 * Tests the scan, the save and the read-back on real files in a test board's directory. The save
 * tests take a ListOrigin first, as a run does when it reads the list, then let uploads or faults
 * come in between and compare the bytes left on disk. They also count the files, so a temporary
 * file left behind shows up.
 */
#include "filelist/list_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "harness/board.h"
#include "platform/files.h"

namespace qov::filelist {
namespace {

namespace fs = std::filesystem;

class ListFilesTest : public ::testing::Test {
 protected:
  // The faults are set outside the fixture, so they are cleared even when an assertion ends a test
  // early; otherwise they would reach the next one.
  void TearDown() override {
    platform::SetFaultsForTest({});
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    // A file that cannot be read yields a text no test expects, so the comparison fails visibly.
    return platform::ReadWholeFile((dir_ / name).string()).value_or("<missing>");
  }
  // The list as a run read it.
  ListOrigin Origin() {
    ListOrigin origin;
    origin.file = platform::OpenFile(List(), platform::OpenMode::Read);
    // With no list the size stays 0, and a save then counts everything found later as appended.
    origin.size = origin.file ? *origin.file.Size() : 0;
    return origin;
  }
  std::string List() const { return (dir_ / "XXXXXXXX.XXX").string(); }
  // Regular files but the list's lock file.
  std::size_t Names() const {
    std::size_t names = 0;
    // The lock file is left out because a save may leave it beside the list.
    for (const auto& entry : fs::directory_iterator(dir_))
      names += entry.is_regular_file() && entry.path().filename() != ".XXXXXXXX.XXX-lock";
    return names;
  }
  FileList OneEntry() {
    FileList list;
    list.MergeScan({{"NEW.ZIP", 10}});
    list.BuildDisplayIndex();
    return list;
  }

  // Must stay above dir_, which is initialised from it; members are built in the order they are
  // declared.
  test::Board board_;
  fs::path dir_ = board_.dir();
};

TEST_F(ListFilesTest, ScanFindsOnlyOrdinaryFiles) {
  Write("B.ZIP", std::string(3000, 'b'));
  Write("A.ZIP", "");
  Write("XXXXXXXX.XXX", "list");
  // The list name is matched without regard to case and with whatever extension, so this is
  // skipped as well.
  Write("xxxxxxxx.old", "old list");
  Write(".hidden", "");
  fs::create_directory(dir_ / "SUBDIR");
  std::vector<ScannedFile> files = ScanDirectory(dir_.string());
  ASSERT_EQ(files.size(), 2u);
  // Written second but returned first, which shows the name order; being empty does not exclude
  // it.
  EXPECT_EQ(files[0].name, "A.ZIP");
  EXPECT_EQ(files[1].name, "B.ZIP");
  EXPECT_EQ(files[1].bytes, 3000u);
}

TEST_F(ListFilesTest, SaveReplacesTheListAndLeavesNoTemporaryFile) {
  Write("XXXXXXXX.XXX", "old contents\r\n");
  FileList list = OneEntry();
  ListOrigin origin = Origin();
  ASSERT_TRUE(SaveListFile(list, List(), origin));
  EXPECT_EQ(Read("XXXXXXXX.XXX"), list.ListBytes());
  EXPECT_EQ(Names(), 1u);
}

// Lines an upload appends while the sysop edits stay, at the end, through
// every later save; a list made by an upload meanwhile is kept the same way.
TEST_F(ListFilesTest, SaveKeepsWhatOthersAppendedMeanwhile) {
  const std::string upload1 = "UP1.ZIP   1 first upload\r\n", upload2 = "UP2.ZIP   2 second\r\n";
  for (bool existed : {true, false}) {
    // Clears what the first round left, so the second starts with no list at all.
    fs::remove(dir_ / "XXXXXXXX.XXX");
    if (existed) Write("XXXXXXXX.XXX", "old contents\r\n");
    ListOrigin origin = Origin();
    FileList list = OneEntry();
    {
      platform::File f = platform::OpenFile(List(), platform::OpenMode::Append);
      ASSERT_TRUE(f.Write(upload1));
    }
    // When the list existed, origin.size is 14, the length of "old contents\r\n", so the save
    // carries over what follows byte 14. Otherwise it starts from byte 0.
    ASSERT_TRUE(SaveListFile(list, List(), origin));
    EXPECT_EQ(Read("XXXXXXXX.XXX"), list.ListBytes() + upload1);
    {
      platform::File f = platform::OpenFile(List(), platform::OpenMode::Append);
      ASSERT_TRUE(f.Write(upload2));
    }
    // The first save moved origin on to the new file and kept upload1 in carried. The second
    // therefore reads just upload2 as the tail, and neither line is lost or doubled.
    ASSERT_TRUE(SaveListFile(list, List(), origin));
    EXPECT_EQ(Read("XXXXXXXX.XXX"), list.ListBytes() + upload1 + upload2) << existed;
  }
}

// Whatever fails on the way, the old list stays as it was.
TEST_F(ListFilesTest, FailedSaveKeepsTheOldList) {
  const platform::FileFaults faults[] = {
      {0, false, false}, {20, false, false}, {-1, true, false}, {-1, false, true}};
  for (const platform::FileFaults& fault : faults) {
    Write("XXXXXXXX.XXX", "old contents\r\n");
    platform::SetFaultsForTest(fault);
    ListOrigin origin = Origin();
    EXPECT_FALSE(SaveListFile(OneEntry(), List(), origin));
    // Cleared before the checks, so that reading the list back does not meet the fault itself.
    platform::SetFaultsForTest({});
    EXPECT_EQ(Read("XXXXXXXX.XXX"), "old contents\r\n");
    EXPECT_EQ(Names(), 1u);
  }
}

TEST_F(ListFilesTest, ReadsAListFileBack) {
  Write("XXXXXXXX.XXX", OneEntry().ListBytes());
  platform::LineReader reader((dir_ / "XXXXXXXX.XXX").string(), kListLineBuffer);
  ASSERT_TRUE(reader.isOpen());
  ReadListResult read = ReadListFile(reader);
  ASSERT_EQ(read.entries.size(), 1u);
  // The name is read by its width of 12 characters, so the blanks inside it do not end it.
  EXPECT_EQ(read.entries[0].name, "NEW     .ZIP");
  EXPECT_EQ(read.colours, ListColours{});
}

}  // namespace
}  // namespace qov::filelist
