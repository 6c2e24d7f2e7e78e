// The screen model: one picture of 80 x 25 cells and the windows drawn on it.
//
// A window on the screen draws straight into the picture; the cells it
// covered are kept in `under` and put back when it closes or hides. A window
// off the screen (defined, hidden, or moved) keeps its own picture in
// `content`, so writes to it are not lost and showing it again is exact.
#include "platform/screen.h"

#include <algorithm>
#include <vector>

namespace qov::platform {
namespace {

// While `shown` is set, the picture holds the window's cells and `content` is out of date;
// otherwise `content` is the real copy. Both buffers cover the outer rectangle row by row. Window
// 0 is always shown, so its `content` stays empty.
struct Window {
  WindowSpec spec;
  bool open = false;     // opened and not closed
  bool shown = false;    // its cells are on the screen
  bool saved = false;    // `under` holds the cells it covers
  std::vector<Cell> under;
  std::vector<Cell> content;
  int column = 0, row = 0;  // its cursor, inside it
  unsigned char attr = kGreyOnBlack;
  WindowId before = kFullScreen;  // current when it opened

  int width() const { return spec.right - spec.left + 1; }
  int height() const { return spec.bottom - spec.top + 1; }
  int inset() const { return spec.framed ? 1 : 0; }
  // A framed window one or two cells wide has no inside; the floor of 0 keeps loops and bounds
  // checks from seeing a negative size.
  int innerWidth() const { return std::max(0, width() - 2 * inset()); }
  int innerHeight() const { return std::max(0, height() - 2 * inset()); }
};

// A WindowId is an index into `windows`. Closed windows keep their slot, so ids hold until
// ResetScreen. Adding a window may move the vector's storage, so a Window& must not be kept across
// DefineWindow.
struct Screen {
  ScreenImage image;
  std::vector<Window> windows;
  WindowId current = kFullScreen;
};

Screen& S() {
  static Screen s = [] {
    Screen fresh;
    fresh.windows.push_back(Window{});
    fresh.windows[0].open = fresh.windows[0].shown = true;
    return fresh;
  }();
  return s;
}

bool Valid(WindowId w) { return w >= 0 && w < static_cast<int>(S().windows.size()); }
// An unknown id falls back to window 0, so callers that must not touch the full screen check Valid
// first.
Window& W(WindowId w) { return S().windows[Valid(w) ? w : kFullScreen]; }
Window& Current() { return W(S().current); }

// Left and top are settled first because right and bottom are limited by them; the result is at
// least one cell. Left 90 and right 10 both become 79.
void ClampSpec(WindowSpec& spec) {
  spec.left = std::clamp(spec.left, 0, kScreenColumns - 1);
  spec.right = std::clamp(spec.right, spec.left, kScreenColumns - 1);
  spec.top = std::clamp(spec.top, 0, kScreenRows - 1);
  spec.bottom = std::clamp(spec.bottom, spec.top, kScreenRows - 1);
}

// The cell of a window at a screen position: on the picture while it is
// shown, else in its own content.
Cell& At(Window& w, int column, int row) {
  // Takes screen coordinates and checks no bounds, so callers must stay inside the outer
  // rectangle. Off screen, a window 20 wide at 10,5 keeps position 12,6 at index 1 * 20 + 2 = 22.
  if (w.shown) return S().image.cells[row * kScreenColumns + column];
  return w.content[(row - w.spec.top) * w.width() + (column - w.spec.left)];
}

// The hardware cursor follows the current window's cursor.
void SyncCursor() {
  Window& w = Current();
  // The window's column may stand one past the last inner cell after a full line; the visible
  // cursor is then held on the last cell.
  int col = std::clamp(w.column, 0, std::max(0, w.innerWidth() - 1));
  int row = std::clamp(w.row, 0, std::max(0, w.innerHeight() - 1));
  // A window too small to have an inside keeps the cursor on its corner.
  S().image.cursorColumn = std::min(w.spec.left + w.inset() + col, w.spec.right);
  S().image.cursorRow = std::min(w.spec.top + w.inset() + row, w.spec.bottom);
}

void DrawBorderRow(Window& w, bool top) {
  const FrameChars& f = w.spec.frame;
  int row = top ? w.spec.top : w.spec.bottom;
  unsigned char a = w.spec.frameAttr;
  for (int c = w.spec.left; c <= w.spec.right; ++c) {
    unsigned char ch = top ? f.top : f.bottom;
    if (c == w.spec.left) ch = top ? f.topLeft : f.bottomLeft;
    if (c == w.spec.right) ch = top ? f.topRight : f.bottomRight;
    At(w, c, row) = Cell{ch, a};
  }
  bool here = (w.spec.titlePlace == TitlePlace::Top) == top;
  if (!here || w.spec.title.empty() || w.width() < 3) return;
  std::string_view title = w.spec.title;
  // Leaves both corners free. A 16-character title in an 80-wide window starts 32 cells in; an odd
  // spare cell ends up on the right.
  title = title.substr(0, static_cast<std::size_t>(w.width() - 2));
  int start = w.spec.left + (w.width() - static_cast<int>(title.size())) / 2;
  for (std::size_t i = 0; i < title.size(); ++i) {
    At(w, start + static_cast<int>(i), row) = Cell{static_cast<unsigned char>(title[i]), a};
  }
}

void DrawFrame(Window& w) {
  if (!w.spec.framed) return;
  DrawBorderRow(w, true);
  // In a window one row high, the bottom border would overwrite the top one.
  if (w.height() > 1) DrawBorderRow(w, false);
  for (int r = w.spec.top + 1; r < w.spec.bottom; ++r) {
    At(w, w.spec.left, r) = Cell{w.spec.frame.left, w.spec.frameAttr};
    if (w.width() > 1) At(w, w.spec.right, r) = Cell{w.spec.frame.right, w.spec.frameAttr};
  }
}

void FillInside(Window& w, unsigned char attr) {
  int x0 = w.spec.left + w.inset(), y0 = w.spec.top + w.inset();
  for (int r = 0; r < w.innerHeight(); ++r) {
    for (int c = 0; c < w.innerWidth(); ++c) At(w, x0 + c, y0 + r) = Cell{' ', attr};
  }
}

// A fresh off-screen picture: the frame and a blank inside.
void BlankContent(Window& w) {
  w.content.assign(static_cast<std::size_t>(w.width() * w.height()), Cell{' ', w.spec.textAttr});
  bool shown = w.shown;
  // With `shown` off, At draws the frame into `content`, which must already have its full size.
  w.shown = false;
  DrawFrame(w);
  w.shown = shown;
}

// Copies between the picture and a buffer of the window's outer rectangle.
void SaveRect(const Window& w, std::vector<Cell>& into) {
  // The row-by-row order matches the index At uses, so a saved `content` can be drawn into
  // directly.
  into.clear();
  for (int r = w.spec.top; r <= w.spec.bottom; ++r) {
    for (int c = w.spec.left; c <= w.spec.right; ++c) {
      into.push_back(S().image.cells[r * kScreenColumns + c]);
    }
  }
}
void PutRect(const Window& w, const std::vector<Cell>& from) {
  std::size_t i = 0;
  for (int r = w.spec.top; r <= w.spec.bottom; ++r) {
    for (int c = w.spec.left; c <= w.spec.right; ++c) {
      if (i < from.size()) S().image.cells[r * kScreenColumns + c] = from[i];
      ++i;
    }
  }
}

// The covered cells are saved before the window's own go over them. The early return matters: a
// second save would store the window's own cells as the ones beneath it.
void PutOnScreen(Window& w) {
  if (w.shown) return;
  if (w.spec.saveUnder) {
    SaveRect(w, w.under);
    w.saved = true;
  }
  PutRect(w, w.content);
  w.shown = true;
}

// The window's cells are copied out before the old ones overwrite them. `under` dates from when
// the window was shown, so overlapping windows need to come off in reverse order.
void TakeOffScreen(Window& w) {
  if (!w.shown) return;
  SaveRect(w, w.content);
  if (w.saved) PutRect(w, w.under);
  w.saved = false;
  w.shown = false;
}

// Takes inside coordinates; anything beyond the inside is dropped, which is what cuts text at the
// edge.
void WriteCell(Window& w, int column, int row, unsigned char ch, unsigned char attr) {
  if (column < 0 || row < 0 || column >= w.innerWidth() || row >= w.innerHeight()) return;
  At(w, w.spec.left + w.inset() + column, w.spec.top + w.inset() + row) = Cell{ch, attr};
}

void WriteText(Window& w, std::string_view text, unsigned char attr) {
  for (char ch : text) {
    WriteCell(w, w.column, w.row, static_cast<unsigned char>(ch), attr);
    // The column stops one past the edge. With an inner width of 78, three characters from column
    // 76 fill 76 and 77, the third is dropped, and the column ends at 78.
    if (w.column < w.innerWidth()) ++w.column;
  }
}

}  // namespace

// Ids handed out earlier stop being valid, and the next DefineWindow gives out 1 again. Window 0
// is rebuilt too, so its colour and cursor start afresh.
void ResetScreen() {
  Screen& s = S();
  s.image = ScreenImage{};
  s.windows.resize(1);
  s.windows[0] = Window{};
  s.windows[0].open = s.windows[0].shown = true;
  s.current = kFullScreen;
}

WindowId DefineWindow(const WindowSpec& spec) {
  Window w;
  w.spec = spec;
  ClampSpec(w.spec);
  w.attr = w.spec.textAttr;
  BlankContent(w);
  S().windows.push_back(std::move(w));
  return static_cast<WindowId>(S().windows.size() - 1);
}

void OpenWindow(WindowId id) {
  // Window 0 and unknown ids have no frame or saved cells, so opening them just selects and clears
  // the full screen.
  if (!Valid(id) || id == kFullScreen) {
    SelectWindow(kFullScreen);
    ClearWindow();
    return;
  }
  Window& w = W(id);
  // Recorded only on the first opening; reopening a window that is already current would otherwise
  // make it its own predecessor.
  if (!w.open) w.before = S().current;
  w.open = true;
  PutOnScreen(w);
  w.attr = w.spec.textAttr;
  DrawFrame(w);
  FillInside(w, w.attr);
  w.column = w.row = 0;
  S().current = id;
  SyncCursor();
}

void CloseWindow(WindowId id) {
  if (!Valid(id) || id == kFullScreen) return;
  Window& w = W(id);
  TakeOffScreen(w);
  bool wasOpen = w.open;
  w.open = false;
  if (S().current == id) {
    WindowId back = wasOpen ? w.before : kFullScreen;
    // The predecessor may have been closed in the meantime; then the full screen takes over.
    S().current = Valid(back) && W(back).open ? back : kFullScreen;
  }
  SyncCursor();
}

// The window stays open and, if it was current, stays current, so later writes land in `content`.
void HideWindow(WindowId id) {
  if (!Valid(id) || id == kFullScreen) return;
  TakeOffScreen(W(id));
}

// Leaves the current window and `before` alone; call SelectWindow as well to write into it.
void ShowWindow(WindowId id) {
  if (!Valid(id) || id == kFullScreen) return;
  Window& w = W(id);
  w.open = true;
  PutOnScreen(w);
}

void SelectWindow(WindowId id) {
  S().current = Valid(id) ? id : kFullScreen;
  SyncCursor();
}

WindowId CurrentWindow() { return S().current; }

void MoveWindow(WindowId id, int left, int top, int right, int bottom) {
  if (!Valid(id) || id == kFullScreen) return;
  Window& w = W(id);
  // Must run before the corners change, because saving and restoring use the old rectangle. The
  // old contents are then replaced by a blank inside, and the window stays off the screen until
  // opened or shown.
  TakeOffScreen(w);
  w.spec.left = left;
  w.spec.top = top;
  w.spec.right = right;
  w.spec.bottom = bottom;
  ClampSpec(w.spec);
  w.column = w.row = 0;
  BlankContent(w);
  SyncCursor();
}

void SetWindowTitle(WindowId id, std::string_view title, TitlePlace place) {
  if (!Valid(id) || id == kFullScreen) return;
  Window& w = W(id);
  w.spec.title = std::string(title);
  w.spec.titlePlace = place;
  if (!w.spec.framed) return;
  // Both borders are redrawn, since a title moving from top to bottom must also vanish from its
  // old place.
  DrawBorderRow(w, true);
  if (w.height() > 1) DrawBorderRow(w, false);
}

void SetWindowAttr(WindowId id, unsigned char attr) {
  if (!Valid(id)) return;
  // Changing the spec as well makes the colour survive OpenWindow, which resets `attr` from it.
  // Cells already drawn keep their colour.
  W(id).spec.textAttr = attr;
  W(id).attr = attr;
}

int WindowWidth() { return Current().innerWidth(); }
int WindowHeight() { return Current().innerHeight(); }

void SetTextAttr(unsigned char attr) { Current().attr = attr; }

void SetForeground(int colour) {
  Window& w = Current();
  // Background and blink are kept: 0x1F with colour 14 becomes 0x1E.
  w.attr = static_cast<unsigned char>((w.attr & 0xF0) | (colour & 15));
}

unsigned char TextAttr() { return Current().attr; }

void GotoXY(int column, int row) {
  Window& w = Current();
  // The column may be one past the edge, where text is dropped, but the row must be a real one.
  w.column = std::clamp(column, 0, w.innerWidth());
  w.row = std::clamp(row, 0, std::max(0, w.innerHeight() - 1));
  SyncCursor();
}

int WhereX() { return Current().column; }
int WhereY() { return Current().row; }

void PutText(std::string_view text) {
  Window& w = Current();
  WriteText(w, text, w.attr);
  SyncCursor();
}

void PutChar(unsigned char ch) {
  char c = static_cast<char>(ch);
  PutText(std::string_view(&c, 1));
}

void PutTextAt(int column, int row, std::string_view text, unsigned char attr) {
  // The position is clamped, so a negative column starts at 0, whereas PutCharAt drops a character
  // placed outside.
  GotoXY(column, row);
  Window& w = Current();
  WriteText(w, text, attr);
  SyncCursor();
}

void PutCharAt(int column, int row, unsigned char ch, unsigned char attr) {
  WriteCell(Current(), column, row, ch, attr);
}

void ClearWindow() {
  Window& w = Current();
  FillInside(w, w.attr);
  w.column = w.row = 0;
  SyncCursor();
}

void ClearToEndOfLine() {
  Window& w = Current();
  for (int c = w.column; c < w.innerWidth(); ++c) WriteCell(w, c, w.row, ' ', w.attr);
}

void ScrollUp(int lines) {
  Window& w = Current();
  int h = w.innerHeight(), wd = w.innerWidth();
  lines = std::clamp(lines, 0, h);
  if (lines == 0) return;
  int x0 = w.spec.left + w.inset(), y0 = w.spec.top + w.inset();
  // Going from the top down, each row is read before it is overwritten. With 10 rows and 3 lines,
  // rows 0 to 6 take 3 to 9 and rows 7 to 9 become blank.
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < wd; ++c) {
      At(w, x0 + c, y0 + r) =
          r + lines < h ? At(w, x0 + c, y0 + r + lines) : Cell{' ', w.attr};
    }
  }
}

// Visibility and shape belong to the whole picture, not to a window, so closing a window does not
// bring back earlier settings.
void ShowCursor(bool on) { S().image.cursorVisible = on; }
void SetCursorShape(CursorShape shape) { S().image.cursorShape = shape; }
bool CursorVisible() { return S().image.cursorVisible; }
CursorShape GetCursorShape() { return S().image.cursorShape; }

Cell ScreenCell(int column, int row) {
  if (column < 0 || row < 0 || column >= kScreenColumns || row >= kScreenRows) return Cell{};
  return S().image.at(column, row);
}

std::string ScreenRowText(int row) {
  std::string out;
  for (int c = 0; c < kScreenColumns; ++c) out += static_cast<char>(ScreenCell(c, row).ch);
  return out;
}

// Returns a copy, so Refresh can keep it as the terminal's state while drawing goes on.
ScreenImage Snapshot() {
  SyncCursor();
  return S().image;
}

}  // namespace qov::platform
