#include "runtime/door_startup.h"

#include <filesystem>
#include <fstream>

#include "runtime/scripted_terminal_test.h"

namespace qov::runtime {
namespace {

namespace fs = std::filesystem;

TEST(DoorCommandLineTest, FinderWords) {
  auto info = ParseDoorCommandLine({"FJohn", "lsmith", "AY", "hy", "V2M1"}, DoorKind::Finder);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->firstName, "JOHN");
  EXPECT_EQ(info->lastName, "SMITH");
  EXPECT_TRUE(info->colourMode);
  EXPECT_TRUE(info->hotKeyMode);
  EXPECT_TRUE(info->memberListEdition());
  EXPECT_FALSE(ParseDoorCommandLine({"V2S1"}, DoorKind::Finder)->memberListEdition());
  // A later word overrides an earlier one; a missing second character leaves the default.
  auto later = ParseDoorCommandLine({"AY", "AN", "C", "E", "MY"}, DoorKind::Finder);
  EXPECT_FALSE(later->colourMode);
  EXPECT_TRUE(later->showBanner);
  EXPECT_FALSE(later->expertMode);
  EXPECT_TRUE(later->mailbagMode);
  // Names are cut to 40 characters.
  auto longName = ParseDoorCommandLine({"F" + std::string(50, 'a')}, DoorKind::Finder);
  EXPECT_EQ(longName->firstName, std::string(40, 'A'));
}

TEST(DoorCommandLineTest, ViewerWordsAndUnknownLetters) {
  auto info = ParseDoorCommandLine({"AE", "BY", "CN"}, DoorKind::Viewer);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->convertMode);
  EXPECT_TRUE(info->searchBlocked);
  EXPECT_FALSE(info->showBanner);
  EXPECT_FALSE(info->colourMode);
  EXPECT_FALSE(ParseDoorCommandLine({"FJOHN"}, DoorKind::Viewer));
  EXPECT_FALSE(ParseDoorCommandLine({"BY"}, DoorKind::Finder));
  EXPECT_FALSE(ParseDoorCommandLine({"AY", "X"}, DoorKind::Finder));
  EXPECT_TRUE(ParseDoorCommandLine({}, DoorKind::Viewer));
}

class DoorFilesTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    dir_ = fs::temp_directory_path() / ("qov_door_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    RuntimeTest::TearDown();
  }
  std::string Dir() const { return dir_.string() + "/"; }
  fs::path dir_;
};

TEST_F(DoorFilesTest, BannerAndScratchDirectory) {
  Colour().colourMode = true;
  WriteBanner("QOVFIND3", "v3.56", true, true);
  EXPECT_EQ(term.Take(), "\x1b[2J\x1b[0mQOVFIND3 v3.56\r\n");
  WriteBanner("QOVVIEW3", "v3.55", false, false);
  EXPECT_EQ(term.Take(), "\r\n");

  std::string scratch = (dir_ / "FIND3$$$").string();
  std::string results = scratch + "/QOVFIND3.$$$";
  {
    ScratchDirectory d(scratch, results);
    d.Create();
    d.Create();  // left by an earlier run: used as it is
    std::ofstream(results) << "x";
    EXPECT_TRUE(d.ResultsExist());
  }
  EXPECT_FALSE(fs::exists(scratch));
  {
    ScratchDirectory d(scratch, results);
    d.Create();
    std::ofstream(results) << "x";
    d.KeepAtExit();
  }
  EXPECT_TRUE(fs::exists(results));
}

}  // namespace
}  // namespace qov::runtime
