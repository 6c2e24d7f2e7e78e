// "QOVMESS3.CNF": one setting per line, a key at the start of the line and
// its value after the first blank.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::messages {

struct Settings {
  std::string hostMain;                 // HOSTMAIN:
  std::string hostMess;                 // HOSTMESS:
  std::string editor = "QOVIEDIT.EXE";  // EDITOR:
  std::string sysop = "THE SYSOP";      // SYSOP:
  std::string answer;                   // ANSWER: the quote marker, "%" dropped
  bool multiArea = false;               // VERSION: begins with "KM"
};

inline constexpr const char* kConfigName = "QOVMESS3.CNF";

// The settings of the configuration's lines (up to the first empty line);
// empty on a format error: a line with no known key at its start, or a
// required key missing.
std::optional<Settings> ParseSettings(const std::vector<std::string>& lines);

// Reads the configuration's lines as the configuration reader does: lines
// of up to 513 characters, ending at the first empty line.
std::optional<std::vector<std::string>> ReadSettingLines(std::string_view path);

}  // namespace qov::messages
