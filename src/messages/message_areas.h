// The area list "MESSAGES.HST" of a multi-area message base: one area per
// line, up to five ";"-separated fields (directory, level with the start
// mark "S", description, private option, member list file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::messages {

inline constexpr std::size_t kMaxAreas = 64;

struct MessageArea {
  std::string path;            // directory of the index and the texts
  std::uint8_t level = 0;      // validation level a user needs
  std::string description;     // colour codes stripped
  std::string privateOption;   // "N..." forbids private messages
  std::string memberListFile;  // empty: no member list
  bool selected = false;       // browsed in all-messages mode
};

struct AreaList {
  std::vector<MessageArea> areas;
  std::size_t startArea = 0;  // 0-based
};

// Drops the host's colour codes: "^", the character after it and the digits
// that follow ("^C3General^C7 chat" gives "General chat").
std::string StripColourCodes(std::string_view text);

// One line of the area list; startMark tells whether field 2 began with "S".
MessageArea ParseAreaLine(std::string_view line, bool* startMark);

// The areas of the list's lines, up to the first empty line or 64 areas.
AreaList ParseMessageAreas(const std::vector<std::string>& lines);

// Reads "MESSAGES.HST" from the host main directory. Empty when the file is
// missing or cannot be read, or holds no area (the program then works in
// single-area mode). Every selected flag starts as allSelected.
std::optional<AreaList> ReadMessageAreas(std::string_view hostMainDirectory, bool allSelected);

// Private messages may be written in the area.
bool PrivateAllowed(const MessageArea& area);

}  // namespace qov::messages
