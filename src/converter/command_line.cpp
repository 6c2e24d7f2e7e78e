/*
 * Turns the raw words into one ConverterLine and stops at the first error. Whatever was set before
 * that error stays in the result, so the caller can still use it.
 */
#include "converter/command_line.h"

#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "runtime/system_error.h"

namespace qov::converter {
namespace {

constexpr std::size_t kFileNameSize = 128;

// A second word that reads as one of the Y/N switches ("AY", "CN" ...).
bool LooksLikeSwitch(const std::string& word) {
  // An N counts in a longer word too, a Y only in a word of exactly two letters, so "MYDIR" passes
  // as a directory.
  return (word.size() == 2 && word[1] == 'Y') || (word.size() >= 2 && word[1] == 'N');
}

}  // namespace

ConverterLine ParseConverterLine(const std::vector<std::string>& raw) {
  ConverterLine line;
  if (raw.size() < 2) {
    line.error = LineError::TooFew;
    return line;
  }
  std::vector<std::string> words;
  for (const std::string& w : raw) words.push_back(platform::AsciiUpper(w));
  line.fileName = words[0].substr(0, kFileNameSize);
  if (words[1] == "AE") {
    line.convertMode = true;
    return line;
  }
  if (LooksLikeSwitch(words[1])) {
    line.error = LineError::BadSecond;
    return line;
  }
  line.hostMainDir = platform::WithTrailingBackslash(words[1]);
  // Read backwards, "AY XX" stops at XX with colour still off, while "XX AY" turns colour on
  // before XX sets the error.
  for (std::size_t k = words.size(); k-- > 2;) {
    const std::string& w = words[k];
    char second = w.size() >= 2 ? w[1] : '\0';
    if (w[0] == 'A') {
      if (second == 'Y') line.colourMode = true;
      if (second == 'E') {
        line.convertMode = true;
        break;  // the switches in front of it are not looked at
      }
    } else if (w[0] == 'C') {
      if (second == 'N') line.showBanner = false;
    } else {
      line.error = LineError::BadSwitch;
      break;
    }
  }
  return line;
}

}  // namespace qov::converter
