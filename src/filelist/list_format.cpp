#include "filelist/list_format.h"

#include "platform/ascii.h"

#include <algorithm>

namespace qov::filelist {

namespace {

// The new mark: a magenta "+" right after the size's "K".
constexpr char kNewMark[] = "^C05+";


constexpr std::array<int, 8> kAnsiOfPalette{0, 4, 2, 6, 1, 5, 3, 7};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TwoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// The code of one slot, moving the bold state along.
std::string SlotCode(const ColourSlot& slot, bool& bold) {
  std::string code;
  int fore = std::clamp(slot.fore, 0, 15);
  if (fore >= 8) {
    code = bold ? "^C" : "^C1^C";
    bold = true;
    code += TwoDigits(30 + AnsiColour(fore - 8));
  } else {
    code = bold ? "^C0^C" : "^C";
    bold = false;
    code += TwoDigits(30 + AnsiColour(fore));
  }
  code += "^C" + TwoDigits(40 + AnsiColour(std::clamp(slot.back, 0, 7)));
  return code;
}

// Pads or cuts a part of a name to a width.
void AppendPart(std::string& out, std::string_view part, std::size_t width) {
  part = part.substr(0, width);
  out += platform::InertText(part, '_');
  out.append(width - part.size(), ' ');
}

// A name in a list line: each caret doubled, the code language's own way
// of writing one, so that a file name never acts as a code when callers see
// the list.
void AppendEscapedName(std::string& out, std::string_view name) {
  for (char c : name) {
    out += c;
    if (c == '^') out += '^';
  }
}

// The padded name that begins a coded line's name field, its doubled
// carets read as one; `extra` tells how many characters longer the field is
// in the line.
std::string CodedName(std::string_view field, std::size_t& extra) {
  std::string name;
  std::size_t i = 0;
  while (i < field.size() && name.size() < kPaddedNameLength) {
    name += field[i];
    i += field[i] == '^' && i + 1 < field.size() && field[i + 1] == '^' ? 2 : 1;
  }
  extra = i - name.size();
  name.resize(kPaddedNameLength, ' ');
  return name;
}

// The description field of a coded line: from seven places after the "K"
// that ends the size, the text behind the next blank. nameEnd is where the
// name field ends, 13 places after the first blank unless carets in the
// name made it longer.
std::string CodedDescription(std::string_view line, std::size_t nameEnd) {
  std::size_t k = line.find('K', nameEnd + 1);
  if (k == std::string_view::npos) return {};
  std::size_t blank = line.find(' ', k + 7);
  if (blank == std::string_view::npos) return {};
  std::string text(line.substr(blank + 1, kDescriptionLength + 3));
  if (text.size() >= 3 && text[text.size() - 3] == '^') text.resize(text.size() - 3);
  if (text.size() > kDescriptionLength) text.resize(kDescriptionLength);
  return text;
}

bool IsSizeWord(std::string_view word) {
  if (word.empty()) return false;
  if (word.back() == 'K' || word.back() == 'k') word.remove_suffix(1);
  return !word.empty() && std::all_of(word.begin(), word.end(), IsDigit);
}

bool ParsePlainLine(std::string_view line, ReadEntry& out) {
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  line.remove_prefix(start);
  std::size_t end = std::min(line.find(' '), line.size());
  out.name = PaddedName(line.substr(0, end));
  line.remove_prefix(end);
  auto skipBlanks = [&line] {
    std::size_t n = line.find_first_not_of(' ');
    line.remove_prefix(n == std::string_view::npos ? line.size() : n);
  };
  skipBlanks();
  std::size_t wordEnd = std::min(line.find(' '), line.size());
  if (IsSizeWord(line.substr(0, wordEnd))) {
    line.remove_prefix(wordEnd);
    skipBlanks();
  }
  out.description = std::string(line.substr(0, kDescriptionLength));
  return true;
}

}  // namespace

int AnsiColour(int paletteColour) { return kAnsiOfPalette[paletteColour & 7]; }

ColourCodes BuildColourCodes(const ListColours& colours) {
  ColourCodes codes;
  bool bold = false;
  for (std::size_t i = 0; i < colours.slots.size(); ++i) {
    codes.slots[i] = SlotCode(colours.slots[i], bold);
  }
  return codes;
}

std::string PaddedName(std::string_view fileName) {
  std::size_t point = fileName.find('.');
  std::string_view base = fileName.substr(0, point);
  std::string_view extension;
  if (point != std::string_view::npos) {
    extension = fileName.substr(point + 1);
    extension = extension.substr(0, extension.find('.'));
  }
  std::string out;
  out.reserve(kPaddedNameLength);
  AppendPart(out, base, 8);
  out += '.';
  AppendPart(out, extension, 3);
  return out;
}

std::uint32_t SizeInKilobytes(std::uint64_t bytes) {
  std::uint64_t k = bytes / 1024 + 1;
  return k > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(k);
}

std::string FormatListLine(const ColourCodes& codes, const ListLine& line) {
  std::string size = std::to_string(line.size);
  if (size.size() < 3) size.insert(0, 3 - size.size(), ' ');
  std::string out;
  out.reserve(64 + line.description.size());
  out += codes.slots[kNameSlot];
  out += ' ';
  AppendEscapedName(out, line.name);
  out += ' ';
  out += codes.slots[kSizeSlot];
  out += ' ';
  out += size;
  out += 'K';
  out += line.isNew ? kNewMark : " ";
  out += codes.slots[kDescriptionSlot];
  out += ' ';
  out += line.description;
  out += "^C0";
  return out;
}

bool MarksNewFile(std::string_view line) {
  return line.find(std::string("K") + kNewMark) != std::string_view::npos;
}

ListColours ParseColourCodes(std::string_view line, const ListColours& start) {
  ListColours colours = start;
  bool bold = false;
  std::size_t slot = 0;
  std::size_t i = 0;
  while (i + 2 < line.size() && slot < colours.slots.size()) {
    if (line[i] == '^' && line[i + 1] == '^') {
      i += 2;  // a caret of a name, no code
      continue;
    }
    if (line[i] != '^' || line[i + 1] != 'C' || !IsDigit(line[i + 2])) {
      ++i;
      continue;
    }
    if (i + 3 < line.size() && IsDigit(line[i + 3])) {
      int value = (line[i + 2] - '0') * 10 + (line[i + 3] - '0');
      if (line[i + 2] == '3') {
        if (value - 30 < 8) colours.slots[slot].fore = AnsiColour(value - 30) + (bold ? 8 : 0);
      } else if (value >= 40 && value < 48) {
        colours.slots[slot].back = AnsiColour(value - 40);
      }
      i += 4;
    } else {
      bold = line[i + 2] == '1';
      i += 3;
    }
    if (i < line.size() && line[i] == ' ') ++slot;
  }
  return colours;
}

bool ParseListLine(std::string_view line, ReadEntry& out) {
  if (line.empty() || line[0] != '^') return ParsePlainLine(line, out);
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos || blank + 1 >= line.size()) return false;
  std::size_t extra = 0;
  out.name = CodedName(line.substr(blank + 1), extra);
  out.description = CodedDescription(line, blank + kPaddedNameLength + 1 + extra);
  return true;
}

ReadListResult ReadList(const std::vector<std::string>& lines) {
  ReadListResult result;
  // The colours come from the first coded line that marks no new file. A
  // list in which every file is new (the first list of an area) still holds
  // the colours chosen for it: the "^C05" of a new mark codes no colour, so
  // its first line is read instead of falling back to the defaults.
  const std::string* colourLine = nullptr;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] != '^') continue;
    if (line.find("K+") == std::string::npos) {
      colourLine = &line;
      break;
    }
    if (!colourLine) colourLine = &line;
  }
  if (colourLine) result.colours = ParseColourCodes(*colourLine);
  result.entries.reserve(lines.size());
  for (const std::string& line : lines) {
    ReadEntry entry;
    if (ParseListLine(line, entry)) result.entries.push_back(std::move(entry));
  }
  return result;
}

}  // namespace qov::filelist
