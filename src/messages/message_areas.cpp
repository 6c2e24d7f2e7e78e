/*
 * Turns the lines of the area list into a table of areas and finds the one to start in.
 * ReadMessageAreas collects the lines, ParseMessageAreas hands them on one at a time, and
 * ParseAreaLine cuts the fields off the front of a line, so the order of its TakeField calls is
 * the file format. A missing field comes out empty, not as an error.
 */
#include "messages/message_areas.h"

#include "messages/text_util.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace qov::messages {
namespace {

constexpr std::size_t kLineBuffer = 513;
// Fields after the directory are taken from at most this much of the line.
constexpr std::size_t kFieldWindow = 55;
constexpr std::size_t kPathWidth = 127;
constexpr std::size_t kDescriptionWidth = 60;
constexpr std::size_t kOptionWidth = 40;

// Takes the next field off the front of rest, cut at its ";".
std::string TakeField(std::string_view& rest, std::size_t window) {
  std::size_t semi = rest.find(';');
  std::string_view field = rest.substr(0, semi);
  // The rest moves past the whole field even when the window shortens the copy returned, so a long
  // field never spills into the next one. Without a ";" the rest becomes empty.
  rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
  return std::string(field.substr(0, window));
}

std::string Cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

}  // namespace

std::string StripColourCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '^') {
      out += text[i++];
      continue;
    }
    // A caret at the end takes i past the size, which both loop conditions allow for.
    i += 2;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  return out;
}

MessageArea ParseAreaLine(std::string_view line, bool* startMark) {
  MessageArea area;
  std::string_view rest = line;
  area.path = Cut(Trim(TakeField(rest, std::string_view::npos)), kPathWidth);

  std::string level = Trim(TakeField(rest, kFieldWindow));
  bool start = !level.empty() && (level[0] == 'S' || level[0] == 's');
  // The mark becomes a leading zero so that the digits behind it still count: "S5" is read as
  // "05", level 5.
  if (start) level[0] = '0';
  unsigned value = 0;
  for (char c : level) {
    if (c < '0' || c > '9') break;
    // Reducing at each digit keeps a long number from overflowing: 300 goes 3, 30, 44.
    value = (value * 10 + static_cast<unsigned>(c - '0')) % 256;
  }
  area.level = static_cast<std::uint8_t>(value);
  if (startMark) *startMark = start;

  // The window applies before the codes are stripped, so they use up part of the 55 characters.
  area.description =
      Cut(Trim(StripColourCodes(TakeField(rest, kFieldWindow))), kDescriptionWidth);
  area.privateOption = Cut(TakeField(rest, kFieldWindow), kOptionWidth);
  area.memberListFile = Cut(TakeField(rest, kFieldWindow), kOptionWidth);
  return area;
}

AreaList ParseMessageAreas(const std::vector<std::string>& lines) {
  AreaList list;
  for (const std::string& line : lines) {
    if (line.empty() || list.areas.size() == kMaxAreas) break;
    bool start = false;
    list.areas.push_back(ParseAreaLine(line, &start));
    if (start) list.startArea = list.areas.size() - 1;
  }
  return list;
}

std::optional<AreaList> ReadMessageAreas(std::string_view hostMainDirectory, bool allSelected) {
  std::string path = platform::WithTrailingBackslash(hostMainDirectory) + "MESSAGES.HST";
  if (!platform::FileExists(path)) return std::nullopt;
  platform::LineReader reader(path, kLineBuffer);
  if (!reader.isOpen()) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < kMaxAreas && reader.Next(line)) {
    if (line.empty()) break;
    lines.push_back(line);
  }
  AreaList list = ParseMessageAreas(lines);
  // An empty table must not get out: ChooseAreas uses count - 1 as an index.
  if (list.areas.empty()) return std::nullopt;
  for (MessageArea& a : list.areas) a.selected = allSelected;
  return list;
}

bool PrivateAllowed(const MessageArea& area) {
  return area.privateOption.empty() ||
         (area.privateOption[0] != 'N' && area.privateOption[0] != 'n');
}

}  // namespace qov::messages
