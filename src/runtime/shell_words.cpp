#include "runtime/shell_words.h"

#include "platform/ascii.h"
#include "platform/decimal.h"

namespace qov::runtime {
namespace {

constexpr std::size_t kNameWidth = 41;
constexpr std::size_t kDateWidth = 11;
constexpr std::size_t kVersionWidth = 4;

// Two characters of the date text as a number; anything but two decimal
// digits (a short text included) reads as 0.
unsigned DatePart(std::string_view text, std::size_t at) {
  if (at + 2 > text.size()) return 0;
  return static_cast<unsigned>(platform::ParseDecimal(text.substr(at, 2), 99).value_or(0));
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
  std::optional<std::uint64_t> n = platform::ParseDecimal(digits, 65535);
  if (!n) return false;
  value = static_cast<std::uint16_t>(*n);
  return true;
}

// Acts on one upper-cased word; false for a letter the shell does not know.
bool ApplyWord(const std::string& word, ShellCallerInfo& caller) {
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

// A value for one word: nothing in it that would end the word, and no more
// than the reader keeps of it, so what is written is what is read.
std::string WordValue(std::string_view text, std::size_t width) {
  std::string out;
  for (char c : platform::InertText(text, '\0')) {
    if (c != ',') out += c;
  }
  return std::string(platform::TrimBlanks(std::string_view(out).substr(0, width)));
}

}  // namespace

ShellWordsReading ReadShellWords(const std::vector<std::string>& words) {
  ShellWordsReading result;
  if (words.empty()) {
    result.error = ShellWordsError::NoParameters;
    return result;
  }
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    if (it->empty()) continue;
    if (!ApplyWord(platform::AsciiUpper(*it), result.caller)) {
      result.error = ShellWordsError::InvalidParameter;
      return result;
    }
  }
  return result;
}

std::string_view ShellWordsMessage(ShellWordsError error) {
  switch (error) {
    case ShellWordsError::NoParameters: return "Invalid command line.";
    case ShellWordsError::InvalidParameter: return "Invalid command line parameter specified.";
    case ShellWordsError::None: break;
  }
  return "";
}

std::vector<std::string> WriteShellWords(const ShellCallerInfo& c) {
  std::vector<std::string> words = {"F" + WordValue(c.firstName, kNameWidth),
                                    "L" + WordValue(c.lastName, kNameWidth),
                                    c.colourMode ? "AY" : "AN", c.hotKeyMode ? "HY" : "HN",
                                    c.isNewUser ? "NY" : "NN"};
  std::string date = WordValue(c.lastOnText, kDateWidth);
  if (!date.empty()) words.push_back("D" + date);
  words.push_back("V" + WordValue(c.hostVersion, kVersionWidth));
  if (c.node) words.push_back("P" + std::to_string(*c.node));
  if (c.accessLevel) words.push_back("S" + std::to_string(*c.accessLevel));
  if (!c.showBanner) words.push_back("CN");
  return words;
}

}  // namespace qov::runtime
