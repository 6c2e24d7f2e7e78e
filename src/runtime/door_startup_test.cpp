#include "runtime/door_startup.h"

#include "runtime/scripted_terminal_test.h"

namespace qov::runtime {
namespace {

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
  auto info = ParseDoorCommandLine({"BY", "CN", "AE"}, DoorKind::Viewer);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->convertMode);
  EXPECT_TRUE(info->searchBlocked);
  EXPECT_FALSE(info->showBanner);
  EXPECT_FALSE(info->colourMode);
  // Convert mode starts where its word stands: what follows is never read,
  // while an unknown word before it still refuses the line.
  auto converting = ParseDoorCommandLine({"AE", "FJOHN", "X"}, DoorKind::Viewer);
  ASSERT_TRUE(converting);
  EXPECT_TRUE(converting->convertMode);
  EXPECT_FALSE(ParseDoorCommandLine({"FJOHN", "AE"}, DoorKind::Viewer));
  EXPECT_FALSE(ParseDoorCommandLine({"FJOHN"}, DoorKind::Viewer));
  EXPECT_FALSE(ParseDoorCommandLine({"BY"}, DoorKind::Finder));
  EXPECT_FALSE(ParseDoorCommandLine({"AY", "X"}, DoorKind::Finder));
  EXPECT_TRUE(ParseDoorCommandLine({}, DoorKind::Viewer));
}

class DoorBannerTest : public RuntimeTest {};

TEST_F(DoorBannerTest, ClearScreenInColourAndTheBannerLineWhenShown) {
  Colour().colourMode = true;
  WriteBanner("QOVFIND3", "v3.56", true, true);
  EXPECT_EQ(term.Take(), "\x1b[2J\x1b[0mQOVFIND3 v3.56\r\n");
  WriteBanner("QOVVIEW3", "v3.55", false, false);
  EXPECT_EQ(term.Take(), "\r\n");
}

}  // namespace
}  // namespace qov::runtime
