// A board for the menu shell's program tests: the start menu names the
// board as its host main directory; screens are spelled out as bytes.
#pragma once

#include <string>
#include <vector>

#include "harness/board.h"

namespace qov::test::menu {

inline const std::string kEsc = "\x1b[";
inline std::string Sgr(const std::string& p) { return kEsc + p + "m"; }
inline const std::string kReset = Sgr("0");

// The banner in plain mode, before the first menu screen.
inline const std::string kPlainBanner = "\r\nQOVENTR3 v3.57\r\n\r\n";
// "^J^M^L" in plain mode; "^X3^ISelect: ^C0" and " ^C0".
inline const std::string kPlainClear = "\n\r\f";
inline const std::string kPlainPrompt = "        Select:  ";
inline const std::string kPlainTitle = "        Menu Options";

// One shown line of a plain screen.
inline std::string Line(const std::string& key, const std::string& text,
                        const std::string& mark = "") {
  return key + " - " + text + mark + "\r\n";
}

// A whole plain menu screen with the default title and prompt.
inline std::string PlainScreen(const std::vector<std::string>& lines,
                               const std::string& title = kPlainTitle) {
  std::string out = kPlainClear + title + "\r\n\r\n";
  for (const std::string& l : lines) out += l;
  return out + "\r\n" + kPlainPrompt;
}

// The start menu with its HOSTMAIN line first, then the given lines.
inline void WriteStartMenu(const Board& b, std::vector<std::string> lines) {
  lines.insert(lines.begin(), "HOSTMAIN:" + b.dir());
  b.WriteText("QOVENTR3.MNU", lines);
}

inline RunSpec Shell(std::vector<std::string> args, std::string input) {
  RunSpec spec;
  spec.program = "qoventr3";
  spec.args = std::move(args);
  spec.input = std::move(input);
  return spec;
}

}  // namespace qov::test::menu
