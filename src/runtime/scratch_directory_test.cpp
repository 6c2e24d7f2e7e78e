/*
 * Checks on real directories how ScratchDirectory creates, shares and removes the directories
 * named by process id. The tests stand in for other copies of a door with the ids of the parent
 * process, which is running, and of a child that has ended. Much of the removal happens in the
 * destructor, so the inner blocks set the moment at which each object goes.
 */
#include "runtime/scratch_directory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "harness/board.h"

namespace qov::runtime {
namespace {

namespace fs = std::filesystem;

class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shared_ = (dir_ / "FIND3$$$").string();
  }
  // The directory of a process id, as the doors name it.
  fs::path Of(long id) const { return fs::path(shared_) / std::to_string(id); }
  // A directory with results, as a run of that process leaves it.
  void LeaveResults(const fs::path& dir) const {
    fs::create_directories(dir);
    std::ofstream(dir / "QOVFIND3.$$$") << "results";
  }
  // Must stay ahead of dir_, whose initialiser calls it: members are built in the order they are
  // declared.
  test::Board board_;
  fs::path dir_ = board_.dir();
  std::string shared_;
};

// The id of a process that has ended.
long EndedProcess() {
  // The child leaves with _exit, so it runs none of the exit handlers copied from the parent.
  // Waiting for it matters too: until then the ended child still holds its process id.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(ScratchDirectoryTest, EachProcessHasItsOwnAndTheLastTakesTheSharedOneAway) {
  long other = static_cast<long>(::getppid());
  {
    ScratchDirectory mine(shared_, "QOVFIND3.$$$");
    {
      ScratchDirectory theirs(shared_, "QOVFIND3.$$$", other);
      mine.Create();
      mine.Create();  // left by an earlier run: used as it is
      theirs.Create();
      std::ofstream(Of(::getpid()) / "QOVFIND3.$$$") << "mine";
      std::ofstream(Of(other) / "QOVFIND3.$$$") << "theirs";
      EXPECT_TRUE(mine.ResultsExist());
      // The shared directory survives this, since the other copy's directory is still in it.
      mine.Remove();
      EXPECT_FALSE(fs::exists(Of(::getpid())));
      EXPECT_TRUE(theirs.ResultsExist());
      // Made again so that the shared directory is not empty when theirs is destroyed at the end
      // of the block.
      mine.Create();
    }
    EXPECT_FALSE(fs::exists(Of(other)));
    EXPECT_TRUE(fs::exists(Of(::getpid())));
  }
  // With mine destroyed as the last one, the shared directory went as well.
  EXPECT_FALSE(fs::exists(shared_));
  {
    ScratchDirectory d(shared_, "QOVFIND3.$$$");
    d.Create();
    std::ofstream(Of(::getpid()) / "QOVFIND3.$$$") << "x";
    d.KeepAtExit();
  }
  EXPECT_TRUE(fs::exists(Of(::getpid()) / "QOVFIND3.$$$"));
}

TEST_F(ScratchDirectoryTest, LeftOversOfEndedProcessesAreCleared) {
  long ended = EndedProcess(), running = static_cast<long>(::getppid());
  LeaveResults(Of(ended));
  LeaveResults(Of(running));
  LeaveResults(Of(::getpid()));
  // No process id, so the directory is passed over although it holds a results file of the right
  // name.
  LeaveResults(fs::path(shared_) / "NOTES");
  std::ofstream(fs::path(shared_) / "QOVFIND3.$$$") << "an older run's";
  ScratchDirectory d(shared_, "QOVFIND3.$$$");
  d.ClearLeftOvers();
  EXPECT_FALSE(fs::exists(Of(ended)));
  EXPECT_FALSE(fs::exists(fs::path(shared_) / "QOVFIND3.$$$"));
  EXPECT_TRUE(fs::exists(Of(running) / "QOVFIND3.$$$"));
  EXPECT_TRUE(fs::exists(Of(::getpid()) / "QOVFIND3.$$$"));  // this run's own
  EXPECT_TRUE(fs::exists(fs::path(shared_) / "NOTES"));
  // Keeps the destructor from deleting this process's results as d goes out of scope.
  d.KeepAtExit();
}

}  // namespace
}  // namespace qov::runtime
