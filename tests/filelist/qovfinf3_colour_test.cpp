// The colour screen: the example line, the colour names, and what Q and Esc
// do to the saved list.
#include <gtest/gtest.h>

#include "list_board.h"

namespace qov::test {
namespace {

filelist::ListColours Colours(filelist::ColourSlot name, filelist::ColourSlot size,
                              filelist::ColourSlot description) {
  filelist::ListColours colours;
  colours.slots = {name, size, description};
  return colours;
}

void UpToDate(ListBoard& area, const filelist::ListColours& colours = {}) {
  area.File("A.ZIP", 1);
  area.OldList(ListLineBytes("A.ZIP", 1, "Alpha", false, colours));
}

TEST(FileListColourTest, ScreenShowsTheExampleAndTheColourNames) {
  ListBoard area;
  UpToDate(area);
  ListRun run = area.Run("C\x1bQ");
  ASSERT_GE(run.frames.size(), 2u);
  const ScreenFrame& colour = run.frames[1];
  EXPECT_NE(colour.Row(19).find("\xcd\x10 Colour Configuration \x11\xcd"), std::string::npos);
  EXPECT_EQ(colour.Text(0, 21, 1), "\xcc");
  EXPECT_EQ(colour.Row(20), "\xba EXAMPLE .ARC  35K  This is the place to put the description." +
                                std::string(17, ' ') + "\xba");
  EXPECT_EQ(colour.Attr(1, 20), 0x0e);
  EXPECT_EQ(colour.Attr(14, 20), 0x0f);
  EXPECT_EQ(colour.Attr(20, 20), 0x07);
  EXPECT_EQ(colour.Row(22), "\xba       Fore       Back       Name       Size       Descrip       Quit"
                            "         \xba");
  EXPECT_EQ(colour.Attr(8, 22), 0x70);   // Fore
  EXPECT_EQ(colour.Attr(30, 22), 0x70);  // Name
  EXPECT_EQ(colour.Attr(19, 22), 0x1e);  // Back, not selected
  EXPECT_EQ(colour.Text(2, 23, 77), "Change Foreground Colour of Name" + std::string(10, ' ') +
                                        "Fore: Yellow       Back: Black     ");
  EXPECT_NE(colour.Row(24).find(
                "\x10 Select with N, S or D keys. Change colours with B or F. Esc to abort \x11"),
            std::string::npos);
  // Esc: the editor's title and menu come back, nothing changed.
  const ScreenFrame& back = run.frames[2];
  EXPECT_NE(back.Row(24).find("\x10 Select with \x18, \x19"), std::string::npos);
  EXPECT_EQ(back.Text(2, 20, 12), std::string(12, ' '));
  EXPECT_TRUE(back.Contains("Total Files :   1"));
  EXPECT_TRUE(run.Showed("  No Changes Made to File List"));
}

TEST(FileListColourTest, AcceptedColoursAreSavedAndShown) {
  ListBoard area;
  UpToDate(area);
  ListRun run = area.Run("CFDFFFFFFFFBBSQQY");
  EXPECT_TRUE(run.Showed("Change Background Colour of Description"));
  EXPECT_TRUE(run.Showed("Fore: White        Back: Green"));
  // Name 15 on 0, size 15 on 0, description 15 on 2: the bold state set by
  // the name carries into the other two.
  EXPECT_EQ(area.List(), ListLineBytes("A.ZIP", 1, "Alpha", false,
                                       Colours({15, 0}, {15, 0}, {15, 2})));
  EXPECT_EQ(area.List(), "^C1^C37^C40 A       .ZIP ^C37^C40   1K ^C37^C42 Alpha^C0\r\n");
  bool redrawn = false;
  for (const ScreenFrame& frame : run.frames) {
    redrawn |= frame.Row(24).find("\x10 Select with \x18") != std::string::npos &&
               frame.Attr(21, 1) == 0x2f && frame.Attr(3, 1) == 0x70;
  }
  EXPECT_TRUE(redrawn);
}

TEST(FileListColourTest, ColoursComeBackFromTheList) {
  filelist::ListColours chosen = Colours({15, 1}, {10, 0}, {12, 4});
  ListBoard area;
  UpToDate(area, chosen);
  area.File("B.ZIP", 1);
  ListRun run = area.Run("QY");
  const ScreenFrame& first = run.frames.front();
  EXPECT_EQ(first.Attr(2, 2), 0x1f);
  EXPECT_EQ(first.Attr(15, 1), 0x0a);
  EXPECT_EQ(first.Attr(21, 1), 0x4c);
  EXPECT_EQ(area.List(), ListLineBytes("A.ZIP", 1, "Alpha", false, chosen) +
                             ListLineBytes("B.ZIP", 1, "", true, chosen));
  EXPECT_EQ(area.List().substr(0, 12), "^C1^C37^C44 ");
}

// A cursor on a black name is drawn light grey on black.
TEST(FileListColourTest, CursorOnABlackName) {
  ListBoard area;
  UpToDate(area, Colours({0, 7}, {15, 0}, {7, 0}));
  ListRun run = area.Run("Q");
  EXPECT_EQ(run.frames.front().Attr(2, 1), 0x07);
}

TEST(FileListColourTest, EscKeepsTheColoursAndTheEarlierEdit) {
  ListBoard area;
  UpToDate(area);
  ListRun run = area.Run("EChanged\rCFFFBB\x1bQY");
  EXPECT_EQ(area.List(), ListLineBytes("A.ZIP", 1, "Changed", true));
}

TEST(FileListColourTest, QuitWithoutChangeStillAsksToSave) {
  ListBoard area;
  UpToDate(area);
  const std::string before = area.List();
  ListRun run = area.Run("CQQY");
  EXPECT_TRUE(run.Showed(" Do you want to save new file? Y/N "));
  EXPECT_EQ(area.List(), before);
}

}  // namespace
}  // namespace qov::test
