#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "harness/board.h"

namespace fs = std::filesystem;
using namespace qov::platform;

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  std::string P(const std::string& name) { return dir_ + "/" + name; }

  // A child process that takes the lock of path and holds it until it is
  // killed; returns once the child holds it.
  pid_t HoldInChild(const std::string& path) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      FileLock lock = FileLock::Take(path);
      char c = lock ? 'y' : 'n';
      (void)!write(ready[1], &c, 1);
      for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(c, 'y');
    return pid;
  }

  void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
  }

  qov::test::Board board_;
  std::string dir_ = board_.dir();
};

// One holder at a time, across processes, whatever spelling or link names
// the file; a holder that dies gives the lock up.
TEST_F(FileLockTest, OneHolderAcrossProcessesAndSpellings) {
  board_.WriteBytes("USER.HST", "x");
  fs::create_symlink(P("USER.HST"), P("LINKED.HST"));
  pid_t holder = HoldInChild(P("USER.HST"));
  for (const char* name : {"USER.HST", "user.hst", "LINKED.HST"}) {
    FileLock other = FileLock::TryTake(P(name));
    EXPECT_FALSE(other.held()) << name;
    EXPECT_EQ(other.error(), EWOULDBLOCK) << name;
  }
  EXPECT_TRUE(FileLock::TryTake(P("OTHER.HST")).held());
  Kill(holder);
  FileLock mine = FileLock::Take(P("USER.HST"));
  EXPECT_TRUE(mine.held());
  EXPECT_EQ(mine.lockPath(), fs::canonical(dir_).string() + "/.USER.HST-lock");
  // A file that does not exist yet has its lock too.
  EXPECT_TRUE(FileLock::Take(P("NEW.HST")).held());
}

// The lock stays the lock of the path while a rewrite renames a new file
// over the old one, and a writer holding the old file learns of it.
TEST_F(FileLockTest, SurvivesARenameOverTheFile) {
  board_.WriteBytes("USER.HST", "old");
  File held = OpenFile(P("USER.HST"), OpenMode::ReadWrite);
  ASSERT_TRUE(held);
  EXPECT_TRUE(StillNamedBy(held, P("user.hst")));
  pid_t holder = HoldInChild(P("USER.HST"));
  board_.WriteBytes("NEW.TMP", "new");
  ASSERT_EQ(rename(P("NEW.TMP").c_str(), P("USER.HST").c_str()), 0);
  EXPECT_FALSE(FileLock::TryTake(P("USER.HST")).held());
  EXPECT_FALSE(StillNamedBy(held, P("USER.HST")));
  Kill(holder);
  fs::remove(P("USER.HST"));
  EXPECT_FALSE(StillNamedBy(held, P("USER.HST")));
}

// A link put where the lock file goes is never followed or written through.
TEST_F(FileLockTest, ALinkAsLockFileIsRefused) {
  board_.WriteBytes("TARGET", "keep");
  fs::create_symlink(P("TARGET"), P(".USER.HST-lock"));
  FileLock lock = FileLock::Take(P("USER.HST"));
  EXPECT_FALSE(lock.held());
  EXPECT_EQ(lock.error(), ELOOP);
  EXPECT_EQ(board_.Read("TARGET"), "keep");
}

}  // namespace
