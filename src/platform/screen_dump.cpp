// The text form of one screen picture, for program tests: the characters
// as glyphs a person can read, the attributes as hex, the cursor.
#include <cstdio>

#include "platform/cp437.h"
#include "platform/renderer.h"

namespace qov::platform {

std::string FormatScreenDump(const ScreenImage& image, int number) {
  std::string out = "frame " + std::to_string(number) + "\n";
  out += "cursor " + std::to_string(image.cursorColumn) + " " + std::to_string(image.cursorRow) +
         (image.cursorVisible ? " on" : " off") +
         (image.cursorShape == CursorShape::Tall ? " tall\n" : " normal\n");
  for (int row = 0; row < kScreenRows; ++row) {
    out += '|';
    for (int col = 0; col < kScreenColumns; ++col) AppendUtf8(out, Cp437Glyph(image.at(col, row).ch));
    out += "|\n";
  }
  static const char kHex[] = "0123456789abcdef";
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenColumns; ++col) {
      unsigned char a = image.at(col, row).attr;
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  out += "end\n";
  return out;
}

}  // namespace qov::platform
