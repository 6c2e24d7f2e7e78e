// The terminal side of the local screen: escape sequences for cells, colours
// and the cursor, built into one string per frame.
#include "platform/renderer.h"

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/system.h"

namespace qov::platform {
namespace {

// PC colour number to ANSI colour number (the same table both ways).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What a CP437 terminal gets for a control character's picture: sending
// the byte itself would drive the terminal.
char RawStandIn(unsigned char ch) {
  switch (ch) {
    case 0: return ' ';
    case 16: case 26: return '>';
    case 17: case 27: return '<';
    case 24: case 30: return '^';
    case 25: case 31: return 'v';
    case 18: case 29: return '|';
    default: return '.';
  }
}

void AppendGlyph(std::string& out, unsigned char ch, const RenderTarget& target) {
  if (target.utf8) {
    AppendUtf8(out, Cp437Glyph(ch));
  } else if (ch < 32 || ch == 127) {
    out += RawStandIn(ch);
  } else {
    out += Cp437ForRawTerminal(ch);
  }
}

void AppendMove(std::string& out, int column, int row) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

const char* ShapeSequence(CursorShape shape) {
  // A PC cursor blinks: the tall one is a block, the normal one a line at
  // the bottom of the cell.
  return shape == CursorShape::Tall ? "\x1b[1 q" : "\x1b[3 q";
}


}  // namespace

std::string AttributeSgr(unsigned char attr) {
  int fore = attr & 15, back = (attr >> 4) & 7;
  bool blink = attr & 0x80;
  int foreCode = fore < 8 ? 30 + kAnsiOfPc[fore] : 90 + kAnsiOfPc[fore - 8];
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[0;%s%d;%dm", blink ? "5;" : "", foreCode,
                40 + kAnsiOfPc[back]);
  return buf;
}

std::string RenderFrame(const ScreenImage* shown, const ScreenImage& next,
                        const RenderTarget& target) {
  std::string out;
  int atColumn = -1, atRow = -1;  // where the terminal's cursor stands, -1 unknown
  int attr = -1;                  // the colour in force, -1 unknown
  bool wrote = false;
  bool cursorOn = !shown || shown->cursorVisible;  // an unknown terminal may show it
  if (!shown) out += "\x1b[0m\x1b[H\x1b[2J";
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenColumns; ++col) {
      const Cell& cell = next.at(col, row);
      if (shown && shown->at(col, row) == cell) continue;
      if (cursorOn) {
        out += "\x1b[?25l";  // no cursor flickering over the cells being drawn
        cursorOn = false;
      }
      wrote = true;
      if (atRow != row || atColumn != col) AppendMove(out, col, row);
      if (attr != cell.attr) {
        out += AttributeSgr(cell.attr);
        attr = cell.attr;
      }
      AppendGlyph(out, cell.ch, target);
      atRow = row;
      atColumn = col + 1;
    }
  }
  if (!shown || shown->cursorShape != next.cursorShape) out += ShapeSequence(next.cursorShape);
  if (wrote || !shown || shown->cursorColumn != next.cursorColumn ||
      shown->cursorRow != next.cursorRow) {
    AppendMove(out, next.cursorColumn, next.cursorRow);
  }
  if (next.cursorVisible != cursorOn) out += next.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
  return out;
}

std::string EnterFullScreen() { return "\x1b[?1049h\x1b[?7l\x1b[0m\x1b[H\x1b[2J"; }

const char* LeaveFullScreen() { return "\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l"; }

std::string TooSmallNotice(int columns, int rows) {
  char buf[128];
  std::snprintf(buf, sizeof buf,
                "\x1b[0m\x1b[H\x1b[2JThe screen needs 80 x 25; this terminal has %d x %d."
                "\r\nKeys wait until it is larger; Ctrl-C ends the program.",
                columns, rows);
  return buf;
}


}  // namespace qov::platform
