#include "platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/dos_path.h"

namespace fs = std::filesystem;
using namespace qov::platform;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qovfiles-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    SetFaultsForTest({});
    fs::remove_all(dir_);
  }
  std::string P(const std::string& name) { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(FilesTest, CreateAppendReadAndTruncate) {
  File f = OpenFile(P("A.TXT"), OpenMode::Create);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f.Write("hello world"));
  f.Close();
  File a = OpenFile(P("a.txt"), OpenMode::Append);
  ASSERT_TRUE(a.Write("!"));
  a.Close();
  EXPECT_EQ(ReadWholeFile(P("A.TXT")), "hello world!");
  File rw = OpenFile(P("A.TXT"), OpenMode::ReadWrite);
  ASSERT_TRUE(rw.Seek(5));
  ASSERT_TRUE(rw.Truncate());
  EXPECT_EQ(rw.Size(), 5u);
  // The new name keeps the spelling it was created with.
  EXPECT_TRUE(fs::exists(P("A.TXT")));
}

TEST_F(FilesTest, ReadWriteFallsBackToReading) {
  std::ofstream(P("ro")) << "x";
  fs::permissions(P("ro"), fs::perms::owner_read);
  File f = OpenFile(P("RO"), OpenMode::ReadWriteOrRead);
  if (geteuid() == 0) GTEST_SKIP() << "root may write anything";
  ASSERT_TRUE(f);
  EXPECT_TRUE(f.readOnly());
}

TEST_F(FilesTest, MissingFilesAndDirectories) {
  EXPECT_FALSE(OpenFile(P("none"), OpenMode::Read));
  EXPECT_FALSE(FileExists(P("none")));
  EXPECT_FALSE(FileExists(dir_));
  EXPECT_TRUE(DirectoryExists(dir_));
  EXPECT_TRUE(MakeDirectory(P("SUB")));
  EXPECT_TRUE(RemoveDirectory(P("sub")));
  EXPECT_TRUE(ListDirectory(P("nodir/*.*")).empty());
}

TEST_F(FilesTest, ListDirectoryWithWildcard) {
  for (const char* n : {"b.bak", "A.BAK", "c.txt", ".hidden.bak"}) std::ofstream(P(n)) << "12";
  fs::create_directory(P("D.BAK"));
  auto entries = ListDirectory(P("*.BAK"));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, ".hidden.bak");
  EXPECT_TRUE(entries[0].hidden);
  EXPECT_EQ(entries[1].name, "A.BAK");
  EXPECT_EQ(entries[1].size, 2u);
  EXPECT_TRUE(entries[2].isDirectory);
  EXPECT_EQ(ListDirectory(P("*.*")).size(), 5u);
}

TEST_F(FilesTest, StampsRoundTrip) {
  std::ofstream(P("m")) << "";
  ASSERT_TRUE(SetFileStamp(P("M"), FileStamp{1999, 12, 31, 23, 59, 58}));
  auto s = GetFileStamp(P("m"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->year, 1999);
  EXPECT_EQ(s->month, 12);
  EXPECT_EQ(s->day, 31);
  EXPECT_EQ(s->hour, 23);
  EXPECT_EQ(s->minute, 59);
  EXPECT_EQ(s->second, 58);
  EXPECT_FALSE(GetFileStamp(P("none")));
}

TEST_F(FilesTest, ReplaceFileKeepsTheOldFileUntilCommit) {
  std::ofstream(P("LIST")) << "old";
  {
    ReplaceFile r(P("list"));
    ASSERT_TRUE(r.isOpen());
    ASSERT_TRUE(r.Write("new contents"));
    EXPECT_EQ(ReadWholeFile(P("LIST")), "old");
    // Not committed: dropped, no temporary left.
  }
  EXPECT_EQ(ReadWholeFile(P("LIST")), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  ReplaceFile r(P("list"));
  ASSERT_TRUE(r.Write("new"));
  ASSERT_TRUE(r.Commit());
  EXPECT_EQ(ReadWholeFile(P("LIST")), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, InjectedFaultsLeaveTheOriginal) {
  std::ofstream(P("LIST")) << "old";
  SetFaultsForTest({5, false, false});
  {
    ReplaceFile r(P("LIST"));
    EXPECT_FALSE(r.Write("more than five bytes"));
    EXPECT_EQ(r.error(), ENOSPC);
  }
  SetFaultsForTest({-1, false, true});
  {
    ReplaceFile r(P("LIST"));
    ASSERT_TRUE(r.Write("new"));
    EXPECT_FALSE(r.Commit());
  }
  EXPECT_EQ(ReadWholeFile(P("LIST")), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A full disk in the middle of an append to a shared file (the error log,
// the mailbag) must not leave half a line behind.
TEST_F(FilesTest, AppendThatFailsPartWayIsTakenBack) {
  std::ofstream(P("SYSTEM.ERR")) << "first line\r\n";
  SetFaultsForTest({5, false, false});
  File a = OpenFile(P("SYSTEM.ERR"), OpenMode::Append);
  EXPECT_FALSE(a.Write("second line\r\n"));
  EXPECT_EQ(a.error(), ENOSPC);
  a.Close();
  SetFaultsForTest({});
  EXPECT_EQ(ReadWholeFile(P("SYSTEM.ERR")), "first line\r\n");
}

// An addition built in a private file goes on the end of a shared one
// whole, or not at all; the private file leaves nothing in the directory.
TEST_F(FilesTest, WholeFileAppendedOrNothing) {
  const std::string addition(300000, 'a');
  auto privateFile = [&] {
    File f = OpenPrivateFile(dir_);
    EXPECT_TRUE(f.Write(addition));
    return f;
  };
  {
    File f = privateFile();
    EXPECT_EQ(AppendWholeFile(P("MAILBAG.MSG"), f), addition.size());  // made when missing
  }
  std::ofstream(P("MAILBAG.MSG"), std::ios::app) << "x";
  {
    File f = privateFile();
    EXPECT_EQ(AppendWholeFile(P("mailbag.msg"), f), 2 * addition.size() + 1);
  }
  EXPECT_EQ(ReadWholeFile(P("MAILBAG.MSG")), addition + "x" + addition);
  {
    File f = privateFile();
    SetFaultsForTest({100000, false, false});
    EXPECT_FALSE(AppendWholeFile(P("MAILBAG.MSG"), f));
    EXPECT_EQ(LastOpenError(), ENOSPC);
    SetFaultsForTest({});
  }
  EXPECT_EQ(FileSize(P("MAILBAG.MSG")), 2 * addition.size() + 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
