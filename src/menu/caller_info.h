// What the shell knows of its caller: only the words the host put on the
// command line. No user file is read; the menu flags, the screen and the
// door command lines all work from these values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::menu {

// The caller's last-call date as the host writes it: day, month and a
// two-digit year.
struct ShortDate {
  unsigned day = 0, month = 0, year = 0;
};

struct CallerInfo {
  std::string firstName = " ";   // upper case, at most 41 characters
  std::string lastName = " ";
  bool isNewUser = false;
  bool hotKeyMode = false;
  std::string lastOnText;        // at most 11 characters, as given
  ShortDate lastOn;
  std::string hostVersion = "KD3";  // at most 4 characters
  bool showBanner = true;
  bool colourMode = false;       // handed to the colour output at start-up
  std::optional<std::uint16_t> node;         // "P": the node the caller is on
  std::optional<std::uint16_t> accessLevel;  // "S": the caller's access level

  // The member-list edition of the host ("M" as the version's second
  // character) is the only one with sub-sysop entries and update marks.
  bool memberListHost() const { return hostVersion.size() >= 2 && hostVersion[1] == 'M'; }
};

enum class CommandLineError { None, NoParameters, InvalidParameter };

struct ParsedCommandLine {
  CallerInfo caller;
  CommandLineError error = CommandLineError::None;
};

// Reads the host's letter-plus-value words. They are taken from the last to
// the first, so of two words with the same letter the first one given wins.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words);

// The console text for a command-line error (without its line ends).
std::string_view CommandLineMessage(CommandLineError error);

}  // namespace qov::menu
