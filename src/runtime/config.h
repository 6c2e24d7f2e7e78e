// Program configuration files: "KEY: value" lines found in the current
// directory or along PATH, read against each program's own key table.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::runtime {

// The path of the program's configuration file: the name in the current
// directory, else the PATH directories from the last to the first. Empty
// when no directory holds it.
std::optional<std::string> FindConfigFile(std::string_view name);

// What the reader does after a line.
enum class ConfigStep {
  Continue,
  Stop,     // a program limit was reached: stop reading
  Invalid,  // the line is a format error: "Invalid NAME format." and end
};

// One key of a program's table: the key in upper case with its colon, and
// what to do with the line's value (the text after the first colon, blanks
// removed at both ends).
struct ConfigKey {
  std::string key;
  std::function<ConfigStep(std::string_view value)> take;
};

// Ready-made keys. A text value is cut to width characters.
ConfigKey TextKey(std::string key, std::string* value, std::size_t width);
// A directory: cut to width, a backslash added when missing (and there is
// room); an empty value stays empty.
ConfigKey DirectoryKey(std::string key, std::string* value, std::size_t width);
// A line that is accepted and ignored (the prompt of the other mode).
ConfigKey IgnoredKey(std::string key);

struct ConfigRules {
  std::string fileName;          // "QOVFIND3.CNF", for the messages
  std::vector<ConfigKey> keys;   // tested in this order
  // A line that matches no key; by default a format error. The viewer takes
  // such lines as list entries.
  std::function<ConfigStep(std::string_view line)> otherLine;
  // The host main directory the table fills; after reading it must not be
  // empty, and the colour schemes are loaded from it.
  std::string* hostMainDir = nullptr;
};

// The doors' two command prompts: "MENU:" for callers who want the menu
// shown, "XMENU:" for experts; the line of the other mode is accepted and
// ignored.
void AddCommandPromptKeys(ConfigRules& rules, std::string* prompt, std::size_t width, bool expertMode);


// A line's value: the text after its first colon, trimmed of blanks.
std::string ConfigValue(std::string_view line);

// Reads the file's lines into the program's settings without side effects
// beyond the key handlers. Returns false at a format error. Stops at the end,
// at the first empty line or when a handler says Stop.
bool ReadConfigText(std::string_view bytes, const ConfigRules& rules);

// Reads the configuration file: a format error writes "Invalid NAME format."
// and two line ends and ends the program; an empty host main directory is a
// fatal system error; then the colour schemes are loaded from the host main
// directory. False when the file cannot be opened.
bool LoadConfig(std::string_view path, const ConfigRules& rules);

}  // namespace qov::runtime
