// Macros in a door's command line pass the caller's values on to the door.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "menu/caller_info.h"

namespace qov::menu {

// The longest command line a menu entry holds.
inline constexpr std::size_t kCommandLineWidth = 129;

// A piece of a command line: the sysop's own text, or a value put into it
// (a macro's value, the directory in front of a relative line).
struct LinePiece {
  std::string text;
  bool inserted = false;
};

// A command line with its values in place and its pieces kept apart.
struct ExpandedLine {
  std::vector<LinePiece> pieces;

  // The whole line, as messages show it.
  std::string text() const;
  // The argument words: blanks in the sysop's text end a word; a value stays
  // in the word it stands in, one word with the text around it, whatever
  // blanks it holds. A value of nothing but blanks, standing alone, is no
  // word.
  std::vector<std::string> words() const;
};

// Replaces the first occurrence (in any case) of each macro, in the order
// "%ANSI", "%FIRST", "%LAST", "%HOTKEY", "%DATELASTON", "%NEWUSER", "%VER",
// "%NODE" (the node number, empty when the host gave none) and "%DROPFILE"
// (the drop file written for this run; see drop_files.h).
// Names are looked for only in the sysop's text: a value once inserted is
// never searched again, whatever the caller typed into it, and the text on
// both sides of an inserted value never joins into a name.
// The sysop's text is cut to width characters of its own; a value is
// always put in whole.
ExpandedLine ExpandLine(std::vector<LinePiece> line, const CallerInfo& caller,
                        std::size_t width = kCommandLineWidth, std::string_view dropFile = {});

// The text of a line of the sysop's alone with its macros expanded.
std::string ExpandMacros(std::string_view line, const CallerInfo& caller,
                         std::size_t width = kCommandLineWidth, std::string_view dropFile = {});

// True when the sysop's line asks for a drop file ("%DROPFILE" in any case).
bool UsesDropFile(std::string_view line);

}  // namespace qov::menu
