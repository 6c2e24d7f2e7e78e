// Typing on the terminal as a PC's video BIOS teletype types on its screen.
//
// The typer does not take the full screen: it writes at the terminal's
// cursor and lets the terminal scroll. This class keeps what the BIOS would
// know (the cursor column, the attribute last used) and turns its two calls
// (a blank with an attribute under the cursor, then a character by
// teletype) into terminal bytes: SGR colours only when they change, glyphs
// for every character the BIOS would draw, and the four characters it acts
// on (bell, backspace, line feed, carriage return) as their actions.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qov::typer {

class Teletype {
 public:
  using Sink = std::function<void(std::string_view)>;
  Teletype(Sink sink, bool utf8);

  // A blank with the attribute at the cursor, then ch by teletype.
  void Put(unsigned char ch, unsigned char attr);
  // Cursor one column left, when it is not in column 0.
  void Left();
  // Whole screen blank in grey on black, cursor at the top left.
  void ClearScreen();
  // Bytes for the standard output (line ends, bell, blanks), which the
  // terminal shows at the same cursor.
  void Plain(std::string_view bytes);
  // Colours back to the terminal's own, when any were sent.
  void Finish();

  int column() const { return column_; }

 private:
  void Colour(unsigned char attr);

  Sink sink_;
  bool utf8_;
  int column_ = 0;
  int attr_ = -1;  // the colour the terminal has, -1 unknown
  std::string out_;
};

}  // namespace qov::typer
