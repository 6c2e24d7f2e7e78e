#include "platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "harness/board.h"
#include "platform/dos_path.h"

namespace fs = std::filesystem;
using namespace qov::platform;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetFaultsForTest({});
  }
  std::string P(const std::string& name) { return dir_ + "/" + name; }
  qov::test::Board board_;
  std::string dir_ = board_.dir();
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

// True when check() holds as a user without root's right to write
// anything: in a child that gives that right up when the tests run as root.
bool AsPlainUser(const std::string& dir, const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  pid_t pid = fork();
  if (pid == 0) {
    bool ok = ::chmod(dir.c_str(), 0755) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
    _exit(ok && check() ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FilesTest, ReadWriteFallsBackToReading) {
  std::ofstream(P("ro")) << "x";
  fs::permissions(P("ro"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(AsPlainUser(dir_, [&] {
    File f = OpenFile(P("RO"), OpenMode::ReadWriteOrRead);
    return f && f.readOnly();
  }));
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

// Another node appends just when a failed append is taken back: its line
// must survive, and the torn piece must go.
TEST_F(FilesTest, TakingBackAnAppendNeverCutsAnotherWriter) {
  std::ofstream(P("SYSTEM.ERR")) << "first line\r\n";
  bool waited = false;
  SetTakeBackHookForTest([&] {
    int fd = ::open(P("SYSTEM.ERR").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // An appender of the suite waits for the lock; this one cannot wait
    // here, so it appends once the failed write is over.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ASSERT_EQ(::write(fd, "other\r\n", 7), 7);
    } else {
      waited = true;
    }
    ::close(fd);
  });
  SetFaultsForTest({5, false, false});
  File a = OpenFile(P("SYSTEM.ERR"), OpenMode::Append);
  EXPECT_FALSE(a.Write("second line\r\n"));
  SetFaultsForTest({});
  SetTakeBackHookForTest({});
  if (waited) {
    File other = OpenFile(P("SYSTEM.ERR"), OpenMode::Append);
    ASSERT_TRUE(other.Write("other\r\n"));
  }
  EXPECT_EQ(ReadWholeFile(P("SYSTEM.ERR")), "first line\r\nother\r\n");
}

// The host, running as another user, keeps its file after a rewrite by root.
TEST_F(FilesTest, RewriteKeepsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  std::ofstream(P("USER.HST")) << "old";
  ASSERT_EQ(::chown(P("USER.HST").c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(P("USER.HST").c_str(), 0640), 0);
  ReplaceFile r(P("USER.HST"));
  ASSERT_TRUE(r.Write("new"));
  ASSERT_TRUE(r.Commit());
  struct stat st;
  ASSERT_EQ(::stat(P("USER.HST").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWholeFile(P("USER.HST")), "new");
}

// A file reached through a symbolic link (relative, absolute, or pointing
// at nothing yet) is replaced where it lies; the link stays a link.
TEST_F(FilesTest, RewriteThroughALinkReplacesItsTarget) {
  fs::create_directory(P("real"));
  std::ofstream(P("real/LIST")) << "old";
  fs::create_symlink("real/LIST", P("RELATIVE"));
  fs::create_symlink(P("RELATIVE"), P("ABSOLUTE"));
  fs::create_symlink("real/NEW", P("DANGLING"));
  for (const char* link : {"RELATIVE", "ABSOLUTE", "DANGLING"}) {
    ReplaceFile r(P(link));
    ASSERT_TRUE(r.Write(link));
    ASSERT_TRUE(r.Commit()) << link;
    EXPECT_TRUE(fs::is_symlink(P(link))) << link;
    EXPECT_EQ(ReadWholeFile(P(link)), link);
  }
  EXPECT_EQ(ReadWholeFile(P("real/LIST")), "ABSOLUTE");
  EXPECT_EQ(ReadWholeFile(P("real/NEW")), "DANGLING");
  EXPECT_EQ(std::distance(fs::directory_iterator(P("real")), fs::directory_iterator()), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

// A pid that no process has any more.
pid_t GonePid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// What a killed rewrite left behind goes at the next rewrite of the same
// file; a live process's temporary and other files' stay.
TEST_F(FilesTest, RewriteRemovesTemporariesOfGoneProcesses) {
  const std::string gone = std::to_string(GonePid()), live = std::to_string(getppid());
  std::ofstream(P("LIST")) << "old";
  const std::vector<std::string> kept{"." "LIST." + live + "-2.tmp", ".OTHER." + gone + "-3.tmp",
                                      "LIST." + gone + "-4.tmp", ".LIST." + gone + ".tmp"};
  std::ofstream(P(".LIST." + gone + "-1.tmp")) << "torn";
  for (const std::string& name : kept) std::ofstream(P(name)) << "keep";
  {
    ReplaceFile r(P("LIST"));
    ASSERT_TRUE(r.Write("new"));
    ASSERT_TRUE(r.Commit());
  }
  EXPECT_FALSE(fs::exists(P(".LIST." + gone + "-1.tmp")));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(P(name))) << name;
}

// Where private files need a name, the names that killed processes left
// are cleared by the next one, and its own goes at once.
TEST_F(FilesTest, PrivateFilesOfGoneProcessesAreCleared) {
  const std::string gone = std::to_string(GonePid()), live = std::to_string(getppid());
  const std::vector<std::string> kept{".qovprivate." + live + "-a1B2c3", ".qovprivate.x" + gone + "-a1B2c3",
                                      ".qovprivate." + gone + "-a1B2c"};
  for (const std::string& name : kept) std::ofstream(P(name)) << "keep";
  std::ofstream(P(".qovprivate." + gone + "-Zz9yX8")) << "left";
  SetFaultsForTest({.noNamelessFiles = true});
  File f = OpenPrivateFile(dir_);
  ASSERT_TRUE(f.isOpen());
  ASSERT_TRUE(f.Write("addition"));
  EXPECT_FALSE(fs::exists(P(".qovprivate." + gone + "-Zz9yX8")));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(P(name))) << name;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
  EXPECT_EQ(AppendWholeFile(P("MAILBAG.MSG"), f), 8u);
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

// A mailbag that does not exist yet becomes the private file itself: with
// the mode a new file gets, and untouched by a journal that a killed
// addition left for an earlier file whose inode number it now has.
TEST_F(FilesTest, MissingFileBecomesTheAdditionItself) {
  const std::string addition(5000, 'a');
  File f = OpenPrivateFile(dir_);
  ASSERT_TRUE(f.Write(addition));
  struct stat st;
  ASSERT_EQ(fstat(f.fd(), &st), 0);
  std::ofstream(P(".MAILBAG.MSG.journal")) << st.st_dev << " " << st.st_ino << " 3\n";
  mode_t mask = umask(022);
  EXPECT_EQ(AppendWholeFile(P("MAILBAG.MSG"), f), addition.size());
  umask(mask);
  EXPECT_EQ(ReadWholeFile(P("MAILBAG.MSG")), addition);
  EXPECT_FALSE(fs::exists(P(".MAILBAG.MSG.journal")));
  ASSERT_EQ(stat(P("MAILBAG.MSG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

}  // namespace
