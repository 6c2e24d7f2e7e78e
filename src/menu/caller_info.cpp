#include "menu/caller_info.h"

#include <cctype>

#include "platform/ascii.h"

namespace qov::menu {
namespace {

constexpr std::size_t kNameWidth = 41;
constexpr std::size_t kDateWidth = 11;
constexpr std::size_t kVersionWidth = 4;

// Two characters of the date text as a number; anything but two decimal
// digits (a short text included) reads as 0.
unsigned DatePart(std::string_view text, std::size_t at) {
  if (at + 2 > text.size()) return 0;
  unsigned char hi = static_cast<unsigned char>(text[at]);
  unsigned char lo = static_cast<unsigned char>(text[at + 1]);
  if (!std::isdigit(hi) || !std::isdigit(lo)) return 0;
  return (hi - '0') * 10u + (lo - '0');
}

// The value of a "P" or "S" word: nothing when the word has none, a
// decimal number up to 65535, or false for anything else (a host that
// passes junk there is misconfigured, and a wrong node or level is worse
// than none).
bool TakeNumber(std::string_view digits, std::optional<std::uint16_t>& value) {
  if (digits.empty()) {
    value.reset();
    return true;
  }
  unsigned long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
    if (n > 65535) return false;
  }
  value = static_cast<std::uint16_t>(n);
  return true;
}

// Acts on one upper-cased word; false for a letter the shell does not know.
bool ApplyWord(const std::string& word, CallerInfo& caller) {
  std::string_view rest = std::string_view(word).substr(1);
  bool yes = !rest.empty() && rest[0] == 'Y';
  switch (word[0]) {
    case 'A':
      if (yes) caller.colourMode = true;
      return true;
    case 'C':
      if (!rest.empty() && rest[0] == 'N') caller.showBanner = false;
      return true;
    case 'D': {
      std::string_view date = platform::TrimBlanks(rest).substr(0, kDateWidth);
      caller.lastOnText = std::string(date);
      caller.lastOn = ShortDate{DatePart(date, 0), DatePart(date, 3), DatePart(date, 6)};
      return true;
    }
    case 'F':
      caller.firstName = std::string(rest.substr(0, kNameWidth));
      return true;
    case 'H':
      if (yes) caller.hotKeyMode = true;
      return true;
    case 'L':
      caller.lastName = std::string(rest.substr(0, kNameWidth));
      return true;
    case 'N':
      if (yes) caller.isNewUser = true;
      return true;
    case 'P':
      return TakeNumber(rest, caller.node);
    case 'S':
      return TakeNumber(rest, caller.accessLevel);
    case 'V':
      caller.hostVersion = std::string(rest.substr(0, kVersionWidth));
      return true;
    default:
      return false;
  }
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words) {
  ParsedCommandLine result;
  if (words.empty()) {
    result.error = CommandLineError::NoParameters;
    return result;
  }
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    if (it->empty()) continue;
    if (!ApplyWord(platform::AsciiUpper(*it), result.caller)) {
      result.error = CommandLineError::InvalidParameter;
      return result;
    }
  }
  return result;
}

std::string_view CommandLineMessage(CommandLineError error) {
  switch (error) {
    case CommandLineError::NoParameters: return "Invalid command line.";
    case CommandLineError::InvalidParameter: return "Invalid command line parameter specified.";
    case CommandLineError::None: break;
  }
  return "";
}

}  // namespace qov::menu
