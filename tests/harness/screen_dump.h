// Reading the screen frames that a sysop tool appends to the file named by
// QOV_SCREEN_DUMP (the format is described in src/platform/screen.h), so a
// program test can check what the sysop saw at each key wait.
#pragma once

#include <string>
#include <vector>

namespace qov::test {

struct ScreenFrame {
  int number = 0;
  int cursorColumn = 0, cursorRow = 0;
  bool cursorVisible = false;
  bool cursorTall = false;
  std::vector<std::string> rows;             // 25 rows of 80 CP437 bytes
  std::vector<std::vector<unsigned char>> attrs;  // 25 rows of 80 attributes

  // Row text without its trailing blanks.
  std::string Row(int row) const;
  // Characters of a row from a column.
  std::string Text(int column, int row, int length) const;
  unsigned char Attr(int column, int row) const { return attrs[row][column]; }
  // True when some row holds the text.
  bool Contains(const std::string& text) const;
};

// All frames of a dump text, in order; frames that do not parse are skipped.
std::vector<ScreenFrame> ParseScreenDump(const std::string& dump);
// The frames of a dump file (none when it does not exist).
std::vector<ScreenFrame> ReadScreenDump(const std::string& path);

}  // namespace qov::test
