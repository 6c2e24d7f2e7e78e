/*
 * Turns the text form of an 80 by 25 screen back into frames that tests can query. ParseScreenDump
 * takes a "frame" line, a "cursor" line, 25 text rows, 25 attribute rows and "end", and keeps a
 * frame only when its rows decode in full. The query methods rely on that and index without
 * checking, so callers must stay within the 25 rows.
 */
#include "harness/screen_dump.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/cp437.h"

namespace qov::test {
namespace {

// UTF-8 glyph back to its CP437 byte (a blank counts as 32).
const std::map<std::string, unsigned char>& GlyphBytes() {
  static const std::map<std::string, unsigned char> table = [] {
    std::map<std::string, unsigned char> t;
    for (int b = 0; b < 256; ++b) {  // a blank ends up as 32, not NUL
      std::string g;
      qov::platform::AppendUtf8(g, qov::platform::Cp437Glyph(static_cast<unsigned char>(b)));
      // Assignment, unlike insert, lets a later byte replace an earlier one with the same glyph.
      t[g] = static_cast<unsigned char>(b);
    }
    return t;
  }();
  return table;
}

bool DecodeRow(const std::string& line, std::string& row) {
  if (line.size() < 2 || line.front() != '|' || line.back() != '|') return false;
  const auto& table = GlyphBytes();
  std::size_t i = 1, end = line.size() - 1;
  while (i < end) {
    auto lead = static_cast<unsigned char>(line[i]);
    // The lead byte tells how long the glyph is: 0xE2, which begins the box-drawing characters,
    // means 3 bytes that become one byte of the row. That is why the width of 80 is checked on the
    // decoded row and not on the line.
    std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    auto it = table.find(line.substr(i, len));
    if (it == table.end()) return false;
    row += static_cast<char>(it->second);
    i += len;
  }
  return row.size() == 80;
}

bool DecodeAttrs(const std::string& line, std::vector<unsigned char>& attrs) {
  if (line.size() != 160) return false;
  for (std::size_t i = 0; i < 160; i += 2) {
    std::string pair = line.substr(i, 2);
    char* end = nullptr;
    long v = std::strtol(pair.c_str(), &end, 16);
    // Both characters must be used up: "1G" stops after one digit and is refused.
    if (end != pair.c_str() + 2) return false;
    attrs.push_back(static_cast<unsigned char>(v));
  }
  return true;
}

}  // namespace

std::string ScreenFrame::Row(int row) const {
  std::string text = rows[row];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ScreenFrame::Text(int column, int row, int length) const {
  // A length that runs past the row is cut short, but a column beyond 80 makes substr throw.
  return rows[row].substr(column, length);
}

bool ScreenFrame::Contains(const std::string& text) const {
  for (const auto& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<ScreenFrame> ParseScreenDump(const std::string& dump) {
  std::vector<ScreenFrame> frames;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("frame ", 0) != 0) continue;
    ScreenFrame f;
    f.number = std::atoi(line.c_str() + 6);
    std::string word;
    if (!std::getline(in, line)) break;
    std::istringstream cursor(line);
    std::string on, shape;
    cursor >> word >> f.cursorColumn >> f.cursorRow >> on >> shape;
    if (word != "cursor") continue;
    f.cursorVisible = on == "on";
    f.cursorTall = shape == "tall";
    bool ok = true;
    // The first bad row ends both loops, and the search for the next "frame " goes on from the
    // line after it.
    for (int r = 0; ok && r < 25; ++r) {
      std::string row;
      ok = std::getline(in, line) && DecodeRow(line, row);
      f.rows.push_back(row);
    }
    for (int r = 0; ok && r < 25; ++r) {
      std::vector<unsigned char> attrs;
      ok = std::getline(in, line) && DecodeAttrs(line, attrs);
      f.attrs.push_back(attrs);
    }
    ok = ok && std::getline(in, line) && line == "end";
    if (ok) frames.push_back(std::move(f));
  }
  return frames;
}

std::vector<ScreenFrame> ReadScreenDump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream all;
  all << in.rdbuf();
  return ParseScreenDump(all.str());
}

}  // namespace qov::test
