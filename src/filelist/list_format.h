// The file list of one file area: its line layout, its colour codes and how
// a list is read back.
//
// A list is plain text, one CR LF line per file in ascending order of the
// padded 8.3 name. Every line carries the same six colour codes (name, size
// and description, each a foreground and a background), built once from the
// three colour slots with a bold state that carries from slot to slot. The
// list itself is the only record of the chosen colours: reading a list takes
// them back from its first coded line.
//
// Everything here works on bytes in memory; the program reads and writes the
// file around it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qov::filelist {

inline constexpr std::size_t kPaddedNameLength = 12;
inline constexpr std::size_t kDescriptionLength = 58;
inline constexpr char kDefaultListName[] = "XXXXXXXX.XXX";

// One colour of the list: a PC foreground (0-15) and background (0-7).
struct ColourSlot {
  int fore = 7;
  int back = 0;
  bool operator==(const ColourSlot&) const = default;
};

enum Slot : int { kNameSlot = 0, kSizeSlot = 1, kDescriptionSlot = 2 };

// The three colours of a list, in the order name, size, description.
struct ListColours {
  std::array<ColourSlot, 3> slots{{{14, 0}, {15, 0}, {7, 0}}};
  bool operator==(const ListColours&) const = default;
};

// The colour codes of one slot as written in front of its field.
struct ColourCodes {
  std::array<std::string, 3> slots;  // foreground code then background code
};

// The ANSI colour number of a palette colour 0-7 (and back: the map is its
// own inverse).
int AnsiColour(int paletteColour);

// The six codes of a list, bold state starting off.
ColourCodes BuildColourCodes(const ListColours& colours);

// The 8.3 form of a file name: the part before the first point cut or filled
// to 8, a point, the part after it (up to the next point) cut or filled to 3.
// Control characters become "_" so that a name can never break a line.
std::string PaddedName(std::string_view fileName);

// Size in kilobytes as the list shows it: bytes div 1024, plus 1.
std::uint32_t SizeInKilobytes(std::uint64_t bytes);

// One line of a list, without its line end. The name's carets are doubled
// (the code language's own caret), so that a file name never acts as a code
// when callers are shown the list; the description's codes are the sysop's
// and stay as they are.
struct ListLine {
  std::string name;         // padded, 12 characters
  std::uint32_t size = 0;   // kilobytes
  std::string description;  // up to 58 characters
  bool isNew = false;
};
std::string FormatListLine(const ColourCodes& codes, const ListLine& line);

// True when a written list line carries the new mark ("+" after the size).
bool MarksNewFile(std::string_view line);

// The colours coded at the start of a line (slots it does not code keep the
// values of `start`).
ListColours ParseColourCodes(std::string_view line, const ListColours& start = {});

// The name and description a list line holds. A line that starts with "^"
// is read by the written layout; any other line is taken as a plain list
// line: the first word is the file name, a size word after it ("35" or
// "35K") is skipped, and the rest is the description. False when the line
// yields no name.
struct ReadEntry {
  std::string name;
  std::string description;
};
bool ParseListLine(std::string_view line, ReadEntry& out);

// A whole list read back: the colours of its first coded line that marks no
// new file, else of its first coded line (the defaults when it has none), and
// its entries in file order, duplicates included.
struct ReadListResult {
  ListColours colours;
  std::vector<ReadEntry> entries;
};
ReadListResult ReadList(const std::vector<std::string>& lines);

// The line buffer a list is read with; longer lines arrive in pieces.
inline constexpr std::size_t kListLineBuffer = 255;

}  // namespace qov::filelist
