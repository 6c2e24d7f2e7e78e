#include "typer/teletype.h"

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/renderer.h"

namespace qov::typer {
namespace {

constexpr int kColumns = 80;
constexpr char kEraseChar[] = "\x1b[X";  // blank at the cursor in the current colour
constexpr char kIndex[] = "\x1b" "D";    // down one row, same column, scrolling at the bottom

}  // namespace

Teletype::Teletype(Sink sink, bool utf8) : sink_(std::move(sink)), utf8_(utf8) {}

void Teletype::Colour(unsigned char attr) {
  if (attr_ == attr) return;
  out_ += platform::AttributeSgr(attr);
  attr_ = attr;
}

void Teletype::Put(unsigned char ch, unsigned char attr) {
  out_.clear();
  Colour(attr);
  switch (ch) {
    case 7:
      out_ += kEraseChar;
      out_ += '\a';
      break;
    case 8:
      out_ += kEraseChar;
      if (column_ > 0) {
        out_ += '\b';
        --column_;
      }
      break;
    case 10:
      out_ += kEraseChar;
      out_ += kIndex;
      break;
    case 13:
      out_ += kEraseChar;
      out_ += '\r';
      column_ = 0;
      break;
    default:
      if (utf8_) {
        platform::AppendUtf8(out_, platform::Cp437Glyph(ch));
      } else {
        out_ += platform::IsControlByte(static_cast<char>(ch)) ? '.' : platform::Cp437ForRawTerminal(ch);
      }
      // The BIOS moves to the next row after the last column at once; a
      // terminal would wait for the next character.
      if (++column_ == kColumns) {
        out_ += "\r\n";
        column_ = 0;
      }
      break;
  }
  sink_(out_);
}

void Teletype::Left() {
  if (column_ == 0) return;
  --column_;
  sink_("\b");
}

void Teletype::ClearScreen() {
  out_.clear();
  Colour(0x07);
  out_ += "\x1b[H\x1b[2J";
  column_ = 0;
  sink_(out_);
}

void Teletype::Plain(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\r') {
      column_ = 0;
    } else if (c == '\b') {
      if (column_ > 0) --column_;
    } else if (c != '\n' && c != '\a') {
      column_ = (column_ + 1) % kColumns;
    }
  }
  sink_(bytes);
}

void Teletype::Finish() {
  if (attr_ < 0) return;
  sink_("\x1b[0m");
  attr_ = -1;
}

}  // namespace qov::typer
