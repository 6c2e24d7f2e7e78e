#include "platform/dos_path.h"

#include "harness/board.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace qov::platform;

namespace {

// A scratch tree used as drive roots; the working directory is restored.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::create_directories(root_ + "/x/bbs");
    fs::create_directories(root_ + "/cd/games");
    std::ofstream(root_ + "/x/bbs/user.hst") << "u";
  }
  void TearDown() override {
    fs::current_path(old_);
    unsetenv("QOV_DRIVES");
    ResetDrives();
  }
  void Map(const std::string& value) {
    setenv("QOV_DRIVES", value.c_str(), 1);
    ResetDrives();
  }
  fs::path old_;
  qov::test::Board board_;
  std::string root_ = board_.dir();
};

TEST_F(DosPathTest, DriveMapAndCaseInsensitiveComponents) {
  Map("C=" + root_ + "/x");
  EXPECT_EQ(ResolvePath("C:\\BBS\\USER.HST"), root_ + "/x/bbs/user.hst");
  EXPECT_EQ(ResolvePath("c:/bbs/User.Hst"), root_ + "/x/bbs/user.hst");
  // A name not there keeps its spelling; a trailing blank is ignored.
  EXPECT_EQ(ResolvePath("C:\\BBS\\NEW.TXT "), root_ + "/x/bbs/NEW.TXT");
  // Drive D is not mapped.
  EXPECT_EQ(ResolvePath("D:\\FILES"), std::nullopt);
}

TEST_F(DosPathTest, DefaultDriveCIsTheRoot) {
  unsetenv("QOV_DRIVES");
  ResetDrives();
  EXPECT_EQ(ResolvePath("C:\\tmp"), "/tmp");
  EXPECT_EQ(ResolvePath("/usr/bin"), "/usr/bin");
}

TEST_F(DosPathTest, EachDriveKeepsItsDirectory) {
  Map("C=" + root_ + "/x,D=" + root_ + "/cd");
  fs::current_path(root_ + "/x");
  ResetDrives();
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  ASSERT_TRUE(ChangeDirectory("D:\\GAMES"));
  // Changing D's directory keeps C current.
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  EXPECT_EQ(CurrentDirectory('D'), "D:\\games");
  ASSERT_TRUE(ChangeDirectory("BBS"));
  EXPECT_EQ(CurrentDirectory(), "C:\\bbs");
  EXPECT_EQ(fs::current_path(), root_ + "/x/bbs");
  ASSERT_TRUE(SetCurrentDrive('D'));
  EXPECT_EQ(fs::current_path(), root_ + "/cd/games");
  EXPECT_EQ(ResolvePath("C:USER.HST"), root_ + "/x/bbs/user.hst");
  ASSERT_TRUE(SetCurrentDrive('C'));
  EXPECT_EQ(CurrentDirectory(), "C:\\bbs");
  EXPECT_FALSE(SetCurrentDrive('E'));
  EXPECT_FALSE(ChangeDirectory("NOWHERE"));
  // ".." at a drive's root stays on the drive.
  ASSERT_TRUE(ChangeDirectory("..\\..\\.."));
  EXPECT_EQ(CurrentDirectory(), "C:\\");
}

// A drive mapped through a symbolic link behaves as the directory it names.
TEST_F(DosPathTest, DriveRootThroughASymbolicLink) {
  fs::create_directory_symlink(root_ + "/x", root_ + "/link");
  Map("C=" + root_ + "/link");
  fs::current_path(root_ + "/link");
  ResetDrives();
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  ASSERT_TRUE(ChangeDirectory("BBS"));
  EXPECT_EQ(CurrentDirectory(), "C:\\bbs");
  EXPECT_EQ(fs::current_path(), root_ + "/x/bbs");
  ASSERT_TRUE(ChangeDirectory("C:\\"));
  EXPECT_EQ(CurrentDirectory(), "C:\\");
}

// With drives mapped, a path that begins with "/" is still the native path,
// found without regard to case; "\" roots a path on the current drive.
TEST_F(DosPathTest, NativePathsWhateverTheDrivesMap) {
  Map("C=" + root_ + "/x,D=" + root_ + "/cd");
  fs::current_path(root_ + "/x/bbs");
  ResetDrives();
  std::string upper = root_ + "/X/BBS/USER.HST";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string path, native;
  } cases[] = {
      {root_ + "/cd/games", root_ + "/cd/games"},
      {upper, root_ + "/x/bbs/user.hst"},
      {root_ + "/x\\bbs\\USER.HST", root_ + "/x/bbs/user.hst"},
      {"/", "/"},
      {"\\BBS\\USER.HST", root_ + "/x/bbs/user.hst"},
      {"C:/BBS/USER.HST", root_ + "/x/bbs/user.hst"},
      {"D:\\GAMES", root_ + "/cd/games"},
      {"USER.HST", "user.hst"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.path), c.native) << c.path;
}

// A current directory outside every mapped drive reads back as the native
// path, and changing back to what was read lands there again.
TEST_F(DosPathTest, DirectoryOutsideTheDrivesReadsBackNative) {
  Map("C=" + root_ + "/x,D=" + root_ + "/cd");
  fs::current_path(root_);
  ResetDrives();
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(CurrentDirectory(), root_);
  EXPECT_EQ(ResolvePath("X\\BBS\\USER.HST"), "x/bbs/user.hst");
  // ".." from outside a drive goes where it says.
  ASSERT_TRUE(ChangeDirectory("x\\bbs\\..\\..\\cd"));
  EXPECT_EQ(CurrentDirectory(), root_ + "/cd");
  ASSERT_TRUE(ChangeDirectory(".."));
  EXPECT_EQ(CurrentDirectory(), root_);
  ASSERT_TRUE(ChangeDirectory("C:\\BBS"));
  EXPECT_EQ(CurrentDirectory(), "C:\\bbs");
  const std::string games = root_ + "/cd/games";
  ASSERT_TRUE(ChangeDirectory(games));
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(CurrentDirectory(), games);
  EXPECT_EQ(fs::current_path(), games);
  EXPECT_EQ(CurrentDirectory('D'), "D:\\");
  ASSERT_TRUE(ChangeDirectory("\\BBS"));
  EXPECT_EQ(CurrentDirectory(), "C:\\bbs");
  ASSERT_TRUE(ChangeDirectory(games));
  // DOS names from inside a drive still stop at its root.
  ASSERT_TRUE(ChangeDirectory("C:\\BBS\\..\\..\\.."));
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  EXPECT_FALSE(ChangeDirectory(root_ + "/nowhere"));
  EXPECT_EQ(CurrentDirectory(), "C:\\");
}

TEST(DosPathHelpers, TrailingBackslashAndLastSeparator) {
  EXPECT_EQ(WithTrailingBackslash(""), "");
  EXPECT_EQ(WithTrailingBackslash("C:\\BBS"), "C:\\BBS\\");
  EXPECT_EQ(WithTrailingBackslash("/srv/bbs/"), "/srv/bbs/");
  EXPECT_EQ(LastSeparator("C:\\BBS/FILES\\X.LST"), 12u);
  EXPECT_EQ(LastSeparator("NAME"), std::string_view::npos);
}

}  // namespace
