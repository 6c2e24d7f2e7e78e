// The local 80 x 25 text screen of the sysop tools.
//
// The screen is a model in memory: 80 x 25 cells, each a CP437 character and
// a PC attribute byte (bits 0-3 foreground, 4-6 background, 7 blink), plus
// one cursor with a position, visibility and shape. Programs draw only into
// the model, always through windows:
//
// - Window 0 (kFullScreen) is the whole screen without a frame; it always
//   exists and is current at start.
// - DefineWindow gives a window its outer corners (frame included), text
//   colour, optional frame with its own colour, and a title centred in the
//   top or bottom border. A defined window is not on the screen yet.
// - OpenWindow saves the cells under it, draws the frame, clears the inside
//   and makes it current. CloseWindow puts the saved cells back exactly.
// - HideWindow keeps what the window shows and restores the cells under it;
//   ShowWindow saves under again and puts the window's cells back. Writing
//   into a hidden window changes what it will show.
// - Positions in the drawing calls are inside the current window, from 0,0
//   at its first inner cell (one place in from a frame). Text is cut at the
//   window's right edge; nothing wraps.
//
// StartScreen hands the model to the terminal renderer: alternate screen,
// one write per Refresh of what changed, every cell shown as its glyph.
// Refresh runs by itself before every key wait (ReadKey, KeyWaiting), before
// a child program and at exit; call it before a pause (SleepMs) so the sysop
// sees the screen during it. When standard output is not a terminal nothing
// is drawn and the tools run on the model alone. While the screen is on,
// nothing else should write to the console (ConsoleWrite would land on top
// of the picture); child programs get the normal screen back for their run
// and the whole picture is drawn again afterwards.
//
// Seeing the screen without a terminal: when the environment variable
// QOV_SCREEN_DUMP names a file, every Refresh that finds the model changed
// appends one frame to that file:
//
//   frame <n>
//   cursor <column> <row> <on|off> <normal|tall>
//   |<80 characters as UTF-8 glyphs>|      (25 lines, rows 0 to 24)
//   <160 hex digits: the 80 attributes>    (25 lines, rows 0 to 24)
//   end
//
// A NUL cell is written as a blank. tests/harness/screen_dump.h reads it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qov::platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// The sixteen PC text colours.
enum Colour : int {
  kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGrey,
  kDarkGrey, kLightBlue, kLightGreen, kLightCyan, kLightRed, kLightMagenta,
  kYellow, kWhite,
};

// The attribute byte of a foreground (0-15), a background (0-7) and blink.
constexpr unsigned char Attribute(int fore, int back, bool blink = false) {
  return static_cast<unsigned char>((blink ? 0x80 : 0) | ((back & 7) << 4) | (fore & 15));
}
inline constexpr unsigned char kGreyOnBlack = 0x07;

struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = kGreyOnBlack;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { Normal, Tall };

// Everything the sysop sees: the cells and the cursor.
struct ScreenImage {
  std::array<Cell, kScreenColumns * kScreenRows> cells{};
  int cursorColumn = 0, cursorRow = 0;
  bool cursorVisible = true;
  CursorShape cursorShape = CursorShape::Normal;
  const Cell& at(int column, int row) const { return cells[row * kScreenColumns + column]; }
  bool operator==(const ScreenImage&) const = default;
};

// Frame characters: corners and edges.
struct FrameChars {
  unsigned char topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight;
};
inline constexpr FrameChars kSingleFrame{218, 196, 191, 179, 179, 192, 196, 217};
inline constexpr FrameChars kDoubleFrame{201, 205, 187, 186, 186, 200, 205, 188};
// Single vertical and double horizontal lines (the message tool's pop-up box).
inline constexpr FrameChars kSingleDoubleFrame{213, 205, 184, 179, 179, 212, 205, 190};

enum class TitlePlace { Top, Bottom };

struct WindowSpec {
  int left = 0, top = 0, right = kScreenColumns - 1, bottom = kScreenRows - 1;  // inclusive
  unsigned char textAttr = kGreyOnBlack;
  bool framed = false;
  FrameChars frame = kDoubleFrame;
  unsigned char frameAttr = kGreyOnBlack;
  std::string title;
  TitlePlace titlePlace = TitlePlace::Top;
  bool saveUnder = true;  // false: closing or hiding leaves the cells as they are
};

using WindowId = int;
inline constexpr WindowId kFullScreen = 0;

// --- The session ---------------------------------------------------------

// Blank grey-on-black model, cursor visible at 0,0, only window 0; takes the
// terminal when standard output is one. Registers its clean-ups.
void StartScreen();
// Last refresh, then gives the terminal back (also done at exit).
void EndScreen();
// Puts what changed on the terminal and the dump file.
void Refresh();
// Forgets all windows and blanks the model, without touching the terminal.
void ResetScreen();
// True while the model goes to a terminal (standard output is one); a tool
// run from a batch file with its output elsewhere has no sysop watching.
bool ScreenOnTerminal();

// --- Windows -------------------------------------------------------------

// A new window, not yet on the screen.
WindowId DefineWindow(const WindowSpec& spec);
// Saves under, draws the frame, clears the inside, makes it current.
void OpenWindow(WindowId window);
// Restores the saved cells; the window opened before it becomes current.
void CloseWindow(WindowId window);
// Takes an open window off the screen, keeping its cells.
void HideWindow(WindowId window);
// Puts a hidden window back on the screen.
void ShowWindow(WindowId window);
// Makes a window current (the cursor goes to its own cursor position).
void SelectWindow(WindowId window);
WindowId CurrentWindow();
// New outer corners for a window that is not on the screen.
void MoveWindow(WindowId window, int left, int top, int right, int bottom);
// New title (and place); a window on the screen redraws its border.
void SetWindowTitle(WindowId window, std::string_view title, TitlePlace place);
// New text colour of a window (used by the next clear and writes).
void SetWindowAttr(WindowId window, unsigned char attr);
// Inner size of the current window.
int WindowWidth();
int WindowHeight();

// --- Drawing in the current window --------------------------------------

// The colour of the following writes and clears.
void SetTextAttr(unsigned char attr);
// Changes only the foreground of that colour.
void SetForeground(int colour);
unsigned char TextAttr();
// Cursor position inside the current window.
void GotoXY(int column, int row);
int WhereX();
int WhereY();
// Writes at the cursor in the current colour; the cursor moves behind it.
void PutText(std::string_view text);
void PutChar(unsigned char ch);
// Writes at a position in a colour; the cursor moves behind it.
void PutTextAt(int column, int row, std::string_view text, unsigned char attr);
// One character with an attribute at a position; the cursor stays.
void PutCharAt(int column, int row, unsigned char ch, unsigned char attr);
// Fills the inside with blanks in the current colour; cursor to 0,0.
void ClearWindow();
// Blanks from the cursor to the right edge in the current colour.
void ClearToEndOfLine();
// Moves the inside up by lines, blank lines coming in at the bottom.
void ScrollUp(int lines);

// --- The cursor ----------------------------------------------------------

void ShowCursor(bool on);
void SetCursorShape(CursorShape shape);
bool CursorVisible();
CursorShape GetCursorShape();

// --- Reading the model ---------------------------------------------------

Cell ScreenCell(int column, int row);
// The 80 characters of a screen row.
std::string ScreenRowText(int row);
// The whole picture, cursor in screen coordinates.
ScreenImage Snapshot();

}  // namespace qov::platform
