// The shell's letter words: how a host (the front door among them) tells
// the menu shell who is calling, one letter and its value a word
// ("FJOHN", "LSMITH", "AY"). The writer and the reader live here together,
// so that what one writes the other reads back unchanged.
//
// Each word is one argument of the shell; within an argument a comma or a
// control byte also ends a word, so no value holds one. A blank inside a
// value is the value's own: a last name of several words ("VAN DER BERG")
// travels as one argument.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::runtime {

// The caller's last-call date as the host writes it: day, month and a
// two-digit year.
struct ShortDate {
  unsigned day = 0, month = 0, year = 0;
  bool operator==(const ShortDate&) const = default;
};

struct ShellCallerInfo {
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
  bool operator==(const ShellCallerInfo&) const = default;
};

enum class ShellWordsError { None, NoParameters, InvalidParameter };

struct ShellWordsReading {
  ShellCallerInfo caller;
  ShellWordsError error = ShellWordsError::None;
};

// Reads the letter-plus-value words. They are taken from the last to the
// first, so of two words with the same letter the first one given wins.
ShellWordsReading ReadShellWords(const std::vector<std::string>& words);

// The console text for an error (without its line ends).
std::string_view ShellWordsMessage(ShellWordsError error);

// The words that tell the shell of a caller: names, colour, hot keys, new
// caller, the last-call date when there is one, the host's version, the
// node and level when known, and "CN" when no banner is wanted. Commas and
// control bytes are left out of every value; it is cut to what the reader
// keeps of it, then loses the blanks at its ends.
std::vector<std::string> WriteShellWords(const ShellCallerInfo& caller);

}  // namespace qov::runtime
