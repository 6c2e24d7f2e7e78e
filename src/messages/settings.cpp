/*
 * Turns the configuration file into Settings, all or nothing. ReadSettingLines fetches the lines
 * and ParseSettings checks and cuts them; both stop at the first empty line, so whatever follows
 * it is ignored.
 */
#include "messages/settings.h"

#include "messages/text_util.h"
#include "platform/text_lines.h"

namespace qov::messages {
namespace {

constexpr std::size_t kLineBuffer = 513;
constexpr std::size_t kDirWidth = 127;
constexpr std::size_t kNameWidth = 40;
constexpr std::size_t kMarkerWidth = 3;

std::string Cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

}  // namespace

std::optional<Settings> ParseSettings(const std::vector<std::string>& lines) {
  Settings s;
  bool haveMain = false, haveMess = false, haveSysop = false, haveVersion = false;
  for (const std::string& line : lines) {
    if (line.empty()) break;
    std::string upper = Upper(line);
    // The value follows the first blank; a line without one is all value.
    std::size_t blank = line.find(' ');
    // "VERSION: KM" gives the value "KM", but "VERSION:KM" has no blank and gives the whole line,
    // which does not begin with "KM".
    std::string value = Trim(blank == std::string::npos ? std::string_view(line)
                                                        : std::string_view(line).substr(blank));
    if (StartsWith(upper, "HOSTMAIN:")) {
      s.hostMain = Cut(value, kDirWidth);
      haveMain = true;
    } else if (StartsWith(upper, "HOSTMESS:")) {
      s.hostMess = Cut(value, kDirWidth);
      haveMess = true;
    } else if (StartsWith(upper, "EDITOR:")) {
      s.editor = Cut(value, kDirWidth);
    } else if (StartsWith(upper, "SYSOP:")) {
      // Names in the message base are upper case; so is the sysop's.
      s.sysop = Upper(Cut(value, kNameWidth));
      haveSysop = true;
    } else if (StartsWith(upper, "ANSWER:")) {
      std::string marker;
      for (char c : value)
        if (c != '%') marker += c;
      // Cut after the "%" signs are gone, so they take up none of the three places: "%>%>" gives
      // ">>".
      s.answer = Cut(marker, kMarkerWidth);
    } else if (StartsWith(upper, "VERSION:")) {
      s.multiArea = StartsWith(Upper(value), "KM");
      haveVersion = true;
    } else {
      // One unknown key rejects the whole configuration.
      return std::nullopt;
    }
  }
  // HOSTMESS is needed only without an area list, since listed areas bring their own paths.
  if (!haveMain || !haveSysop || !haveVersion || (!s.multiArea && !haveMess))
    return std::nullopt;
  return s;
}

std::optional<std::vector<std::string>> ReadSettingLines(std::string_view path) {
  platform::LineReader reader(path, kLineBuffer);
  // Empty only when the file cannot be opened. An empty file gives no lines, which ParseSettings
  // then refuses for its missing keys.
  if (!reader.isOpen()) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line) && !line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace qov::messages
