// The converter's command line: the file, the host main directory (or "AE"),
// then two-character switches read from the last back to the third word.
#pragma once

#include <string>
#include <vector>

namespace qov::converter {

enum class LineError {
  None,
  TooFew,           // fewer than two words
  BadSecond,        // a switch where the directory belongs
  BadSwitch,        // a switch whose first letter is neither A nor C
};

struct ConverterLine {
  std::string fileName;     // upper case, at most 128 characters
  std::string hostMainDir;  // upper case with its backslash; empty when the second word is "AE"
  bool convertMode = false;
  bool colourMode = false;
  bool showBanner = true;
  // The error found first. Words are upper case already.
  LineError error = LineError::None;
};

// Reads the words (split at blanks and commas). The directory's checks come
// before the switches; the caller decides what each error costs.
ConverterLine ParseConverterLine(const std::vector<std::string>& words);

}  // namespace qov::converter
