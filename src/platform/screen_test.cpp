/*
 * Exercises the window layer on the in-memory screen, with no terminal involved. Tests define a
 * window from a WindowSpec, open or show it, write through the current window and then read cells
 * back. GotoXY and PutTextAt count from the window's inside, while ScreenCell, ScreenRowText and
 * Snapshot use whole-screen positions, so many expected numbers are a window's origin plus an
 * offset. The screen and its windows are shared state, which is why the fixture resets them before
 * a test starts. Expected frame characters are single bytes such as 0xCD, not UTF-8.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace qov::platform {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScreen(); }
  // A row's characters between two columns.
  static std::string Cols(int row, int from, int to) {
    // Both columns are included, so 38 to 41 gives four characters.
    return ScreenRowText(row).substr(from, to - from + 1);
  }
};

// Fills the whole screen with a pattern that differs cell by cell.
void Pattern() {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      // The character moves on by one per column and by seven per row, and the attribute changes
      // too, so cells restored one place off would not compare equal.
      PutCharAt(c, r, static_cast<unsigned char>('A' + (r * 7 + c) % 26),
                static_cast<unsigned char>((r + c) % 256));
    }
  }
}

TEST_F(ScreenTest, FramedWindowWithTitleAndText) {
  WindowSpec spec;
  spec.left = 13, spec.top = 10, spec.right = 66, spec.bottom = 12;
  spec.textAttr = Attribute(kLightGrey, kBlue);
  spec.framed = true;
  spec.frame = kSingleDoubleFrame;
  spec.frameAttr = Attribute(kLightGrey, kBlue);
  spec.title = "\x10 Find \x11";
  WindowId box = DefineWindow(spec);
  OpenWindow(box);
  // The edges are inclusive and contain the border: columns 13 to 66 are 54, less two for the
  // frame; rows 10 to 12 leave one.
  EXPECT_EQ(WindowWidth(), 52);
  EXPECT_EQ(WindowHeight(), 1);
  PutText("Name: ");
  // Top border: corners, double line, the title centred in the 54 columns.
  std::string top = Cols(10, 13, 66);
  // The title has 8 characters, so the 52 columns between the corners leave 44, 22 on either side.
  EXPECT_EQ(top, "\xd5" + std::string(22, '\xcd') + "\x10 Find \x11" + std::string(22, '\xcd') + "\xb8");
  EXPECT_EQ(Cols(11, 13, 21), "\xb3Name:   ");
  EXPECT_EQ(Cols(12, 13, 14), "\xd4\xcd");
  EXPECT_EQ(ScreenCell(66, 12).ch, 190);
  EXPECT_EQ(ScreenCell(20, 11).attr, Attribute(kLightGrey, kBlue));
  ScreenImage shot = Snapshot();
  // The inside starts at column 14, and the six characters of "Name: " move the cursor to 20.
  EXPECT_EQ(shot.cursorColumn, 20);
  EXPECT_EQ(shot.cursorRow, 11);
}

TEST_F(ScreenTest, TitleInTheBottomBorder) {
  WindowSpec spec;
  spec.left = 0, spec.top = 21, spec.right = 79, spec.bottom = 24;
  spec.framed = true;
  spec.frame.topLeft = 204;
  spec.frame.topRight = 185;
  spec.title = "ABCD";
  spec.titlePlace = TitlePlace::Bottom;
  OpenWindow(DefineWindow(spec));
  // Between the corners lie 78 columns; 78 - 4 leaves 37 before the title, which therefore starts
  // at column 1 + 37 = 38.
  EXPECT_EQ(Cols(24, 38, 41), "ABCD");
  EXPECT_EQ(ScreenCell(0, 21).ch, 204);
  EXPECT_EQ(ScreenCell(79, 21).ch, 185);
  EXPECT_EQ(Cols(21, 38, 41), std::string(4, '\xcd'));
}

TEST_F(ScreenTest, CloseRestoresTheCellsUnderExactly) {
  Pattern();
  ScreenImage before = Snapshot();
  WindowSpec spec;
  spec.left = 5, spec.top = 3, spec.right = 30, spec.bottom = 9;
  spec.framed = true;
  spec.textAttr = 0x1F;
  WindowId w = DefineWindow(spec);
  OpenWindow(w);
  PutText("over the pattern");
  ScrollUp(1);
  // Without a visible change here, the comparison after closing would prove nothing.
  ASSERT_NE(Snapshot().cells, before.cells);
  CloseWindow(w);
  EXPECT_EQ(Snapshot().cells, before.cells);
  EXPECT_EQ(CurrentWindow(), kFullScreen);
}

TEST_F(ScreenTest, NestedWindowsCloseInTurn) {
  Pattern();
  ScreenImage base = Snapshot();
  WindowSpec a;
  a.left = 0, a.top = 0, a.right = 40, a.bottom = 10;
  WindowSpec b;
  // The two windows overlap in columns 20 to 40 and rows 5 to 10, so closing the second must bring
  // back cells of the first there and the pattern elsewhere.
  b.left = 20, b.top = 5, b.right = 60, b.bottom = 15;
  b.framed = true;
  WindowId wa = DefineWindow(a), wb = DefineWindow(b);
  OpenWindow(wa);
  PutText("first");
  ScreenImage withA = Snapshot();
  OpenWindow(wb);
  PutText("second");
  CloseWindow(wb);
  EXPECT_EQ(Snapshot().cells, withA.cells);
  EXPECT_EQ(CurrentWindow(), wa);
  CloseWindow(wa);
  EXPECT_EQ(Snapshot().cells, base.cells);
}

TEST_F(ScreenTest, HiddenWindowKeepsItsCellsAndTakesWrites) {
  Pattern();
  ScreenImage base = Snapshot();
  WindowSpec spec;
  spec.left = 22, spec.top = 3, spec.right = 59, spec.bottom = 5;
  spec.framed = true;
  WindowId d = DefineWindow(spec);
  OpenWindow(d);
  PutText("shown");
  HideWindow(d);
  EXPECT_EQ(Snapshot().cells, base.cells);
  SelectWindow(d);
  // A hidden window can be current: the text goes to its own cells and shows only after
  // ShowWindow.
  PutTextAt(0, 0, "while hidden", 0x0E);
  EXPECT_EQ(Snapshot().cells, base.cells);
  ShowWindow(d);
  EXPECT_EQ(Cols(4, 23, 34), "while hidden");
  EXPECT_EQ(ScreenCell(23, 4).attr, 0x0E);
  HideWindow(d);
  EXPECT_EQ(Snapshot().cells, base.cells);
}

TEST_F(ScreenTest, DefinedWindowShowsAFramedBlankAndMovesWhenOff) {
  WindowSpec spec;
  spec.left = 10, spec.top = 10, spec.right = 20, spec.bottom = 12;
  spec.framed = true;
  spec.textAttr = 0x17;
  WindowId d = DefineWindow(spec);
  MoveWindow(d, 30, 2, 40, 4);
  ShowWindow(d);
  EXPECT_EQ(ScreenCell(30, 2).ch, 201);
  EXPECT_EQ(ScreenCell(40, 4).ch, 188);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(ScreenCell(31, 3), (Cell{' ', 0x17}));
  EXPECT_EQ(ScreenCell(10, 10), Cell{});
}

TEST_F(ScreenTest, TextIsCutAtTheRightEdge) {
  WindowSpec spec;
  spec.left = 1, spec.top = 1, spec.right = 13, spec.bottom = 20;
  OpenWindow(DefineWindow(spec));
  // The text starts at screen column 2, so just the 12 characters of "FILENAME.ZIP" fit up to
  // column 13.
  PutTextAt(1, 0, "FILENAME.ZIP and more", 0x0B);
  EXPECT_EQ(Cols(1, 1, 14), " FILENAME.ZIP ");
  EXPECT_EQ(ScreenCell(14, 1), Cell{});
  EXPECT_EQ(Snapshot().cursorColumn, 13);  // stays on the last column
}

TEST_F(ScreenTest, ClearToEndOfLineAndClearWindowUseTheCurrentColour) {
  Pattern();
  WindowSpec spec;
  spec.left = 0, spec.top = 22, spec.right = 79, spec.bottom = 24;
  WindowId m = DefineWindow(spec);
  OpenWindow(m);
  PutText("Edit:");
  SetTextAttr(0x1E);
  // Row 1 of a window whose top is 22 is screen row 23; clearing from column 3 covers 80 - 3 = 77
  // cells.
  GotoXY(3, 1);
  ClearToEndOfLine();
  EXPECT_EQ(ScreenRowText(23).substr(3), std::string(77, ' '));
  EXPECT_EQ(ScreenCell(3, 23).attr, 0x1E);
  EXPECT_NE(ScreenCell(2, 23).attr, 0x1E);
  ClearWindow();
  EXPECT_EQ(ScreenCell(0, 22), (Cell{' ', 0x1E}));
  EXPECT_EQ(WhereX(), 0);
  EXPECT_EQ(WhereY(), 0);
}

TEST_F(ScreenTest, ScrollUpMovesTheInsideOnly) {
  WindowSpec spec;
  spec.left = 0, spec.top = 5, spec.right = 79, spec.bottom = 21;
  OpenWindow(DefineWindow(spec));
  for (int r = 0; r < 17; ++r) PutTextAt(0, r, "line " + std::to_string(r), 7);
  PutTextAt(0, 0, "x", 7);
  SelectWindow(kFullScreen);
  PutTextAt(0, 4, "above", 7);
  // Relies on the first window defined after a reset having the id 1.
  SelectWindow(1);
  ScrollUp(15);
  EXPECT_EQ(ScreenRowText(5).substr(0, 7), "line 15");
  EXPECT_EQ(ScreenRowText(6).substr(0, 7), "line 16");
  EXPECT_EQ(ScreenRowText(7), std::string(80, ' '));
  EXPECT_EQ(ScreenRowText(4).substr(0, 5), "above");
}

TEST_F(ScreenTest, EachWindowKeepsItsCursor) {
  WindowSpec a;
  a.left = 0, a.top = 0, a.right = 79, a.bottom = 4;
  WindowSpec b;
  b.left = 0, b.top = 5, b.right = 79, b.bottom = 21;
  WindowId wa = DefineWindow(a), wb = DefineWindow(b);
  OpenWindow(wa);
  GotoXY(10, 2);
  OpenWindow(wb);
  GotoXY(3, 4);
  SelectWindow(wa);
  ScreenImage s = Snapshot();
  EXPECT_EQ(s.cursorColumn, 10);
  EXPECT_EQ(s.cursorRow, 2);
  SelectWindow(wb);
  s = Snapshot();
  EXPECT_EQ(s.cursorColumn, 3);
  // Row 4 inside a window that starts at row 5 is screen row 9.
  EXPECT_EQ(s.cursorRow, 9);
  ShowCursor(false);
  SetCursorShape(CursorShape::Tall);
  EXPECT_FALSE(Snapshot().cursorVisible);
  EXPECT_EQ(Snapshot().cursorShape, CursorShape::Tall);
}

TEST_F(ScreenTest, TitleChangeRedrawsTheBorder) {
  WindowSpec spec;
  spec.left = 0, spec.top = 21, spec.right = 79, spec.bottom = 24;
  spec.framed = true;
  spec.title = "a long first title";
  spec.titlePlace = TitlePlace::Bottom;
  WindowId w = DefineWindow(spec);
  OpenWindow(w);
  SetWindowTitle(w, "new", TitlePlace::Bottom);
  // The three letters leave 75 of 78 columns; the odd one goes to the right, 37 and 38. Comparing
  // the whole row also shows that nothing of the longer title remains.
  EXPECT_EQ(ScreenRowText(24), "\xc8" + std::string(37, '\xcd') + "new" + std::string(38, '\xcd') + "\xbc");
}

}  // namespace
}  // namespace qov::platform
