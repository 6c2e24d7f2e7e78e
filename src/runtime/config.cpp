// Configuration files. Lines are read in pieces of at most 513 characters;
// the first key a line's upper-case copy begins with takes the value, and
// an empty line ends the file.
#include "runtime/config.h"

#include <sys/stat.h>

#include <set>
#include <utility>

#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "platform/text_lines.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::runtime {
namespace {

// Both SplitLines and LineReader are given this one size, so ReadConfigText and LoadConfig ask for
// the same cut of an over-long line. Keep them together.
constexpr std::size_t kLineSize = 513;

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's length, so a line shorter than the key simply compares unequal:
  // "ME" against "MENU:" is false.
  return text.substr(0, prefix.size()) == prefix;
}

// One line against the table.
ConfigStep TakeLine(std::string_view line, const ConfigRules& rules) {
  // Only this copy is folded; the handlers receive text from the original line, so "Help: c:\Text"
  // matches HELP: and keeps the case of its value.
  std::string upper = platform::AsciiUpper(line);
  for (const ConfigKey& key : rules.keys) {
    // The first match wins, so a key that begins another key must stand after the longer one. A
    // key with an empty take accepts its line and does nothing.
    if (StartsWith(upper, key.key)) return key.take ? key.take(ConfigValue(line)) : ConfigStep::Continue;
  }
  // The handler gets the whole line, neither trimmed nor upper-cased.
  if (rules.otherLine) return rules.otherLine(line);
  return ConfigStep::Invalid;
}

// Feeds lines from next() until the end, an empty line or a Stop; false at
// a format error.
template <typename NextLine>
bool ReadLines(NextLine next, const ConfigRules& rules) {
  std::string line;
  while (next(line)) {
    if (line.empty()) break;
    ConfigStep step = TakeLine(line, rules);
    // Handlers of earlier lines have already run, so their settings stay changed although the
    // result is false.
    if (step == ConfigStep::Invalid) return false;
    if (step == ConfigStep::Stop) break;
  }
  return true;
}

}  // namespace

std::optional<std::string> FindConfigFile(std::string_view name) {
  std::string here(name);
  if (platform::FileExists(here)) return here;
  std::vector<std::string> dirs = platform::PathDirectories();
  // A directory named twice (/bin and /usr/bin are often one) is searched
  // once: a name is looked for in a listing of the whole directory.
  std::set<std::pair<dev_t, ino_t>> searched;
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
    if (it->empty()) continue;
    if (std::optional<std::string> native = platform::ResolvePath(*it)) {
      struct stat st;
      // Device and inode identify the directory, whatever its spelling. When resolving or stat
      // fails there is nothing to compare, and the directory is still tried below.
      if (stat(native->c_str(), &st) == 0 && !searched.insert({st.st_dev, st.st_ino}).second) continue;
    }
    std::string path = platform::WithTrailingBackslash(*it) + here;
    if (platform::FileExists(path)) return path;
  }
  return std::nullopt;
}

std::string ConfigValue(std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  // Cutting at the first colon keeps later ones: "HELP: C:\A" gives "C:\A".
  return std::string(platform::TrimBlanks(line.substr(colon + 1)));
}

// The handler keeps the raw pointer, so the target must outlive the rules. A repeated key
// overwrites the earlier value.
ConfigKey TextKey(std::string key, std::string* value, std::size_t width) {
  return {std::move(key), [value, width](std::string_view v) {
            *value = std::string(v.substr(0, width));
            return ConfigStep::Continue;
          }};
}

ConfigKey DirectoryKey(std::string key, std::string* value, std::size_t width) {
  return {std::move(key), [value, width](std::string_view v) {
            std::string dir(v.substr(0, width));
            // The cut comes first, so the backslash has to fit the remaining room: with width 129,
            // 128 characters gain one and 129 stay as they are.
            if (!dir.empty() && !platform::IsPathSeparator(dir.back()) && dir.size() < width) {
              dir += '\\';
            }
            *value = dir;
            return ConfigStep::Continue;
          }};
}

ConfigKey IgnoredKey(std::string key) {
  return {std::move(key), [](std::string_view) { return ConfigStep::Continue; }};
}

void AddCommandPromptKeys(ConfigRules& rules, std::string* prompt, std::size_t width, bool expertMode) {
  // Both keys are entered in either mode; without the ignored one, its line would fall through to
  // otherLine or be a format error.
  rules.keys.push_back(expertMode ? IgnoredKey("MENU:") : TextKey("MENU:", prompt, width));
  rules.keys.push_back(expertMode ? TextKey("XMENU:", prompt, width) : IgnoredKey("XMENU:"));
}

bool ReadConfigText(std::string_view bytes, const ConfigRules& rules) {
  std::vector<std::string> lines = platform::SplitLines(bytes, kLineSize);
  std::size_t k = 0;
  return ReadLines(
      [&](std::string& line) {
        if (k == lines.size()) return false;
        line = lines[k++];
        return true;
      },
      rules);
}

bool LoadConfig(std::string_view path, const ConfigRules& rules) {
  // The block destroys the reader before ExitProgram or SystemError can end the program.
  bool valid;
  {
    platform::LineReader reader(path, kLineSize);
    if (!reader.isOpen()) return false;
    valid = ReadLines([&](std::string& line) { return reader.Next(line); }, rules);
  }
  if (!valid) {
    WriteDirect("Invalid " + rules.fileName + " format.\r\n\r\n");
    platform::ExitProgram(0);
  }
  std::string hostMain = rules.hostMainDir ? *rules.hostMainDir : std::string();
  // Set before the check below, so that SystemError already has its log directory. A null
  // hostMainDir counts as an empty entry.
  SetErrorLogDirectory(hostMain);
  if (hostMain.empty()) SystemError(" HOSTMAIN: entry required in ", rules.fileName, true);
  LoadColourSchemes(hostMain);
  return true;
}

}  // namespace qov::runtime
