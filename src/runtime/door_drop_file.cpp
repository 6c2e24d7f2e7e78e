/*
 * Turns a door's command line into its start values, with the letter words laid over what a drop
 * file gives. ReadDoorStartValues picks the path, reads the file, converts its caller to
 * CallerInfo and hands that to ParseDoorCommandLine as the starting point. An unusable file does
 * not stop this: parsing starts from the defaults, and the reading is kept for dropFileLevel and
 * ReportDropFileFault to examine later.
 */
#include "runtime/door_drop_file.h"

#include "platform/ascii.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::runtime {
namespace {

constexpr std::string_view kDropPrefix = "/DROP:";
constexpr std::size_t kNameWidth = 40;

}  // namespace

bool IsDropFileWord(std::string_view word) {
  return !word.empty() && (word[0] == '/' || word[0] == '\\');
}

std::string DropFilePath(std::string_view word) {
  // The prefix matches in any case: "/drop:door.sys" gives "door.sys", while "/srv/DOOR32.SYS"
  // passes unchanged.
  if (word.size() >= kDropPrefix.size() &&
      platform::AsciiUpper(word.substr(0, kDropPrefix.size())) == kDropPrefix)
    word.remove_prefix(kDropPrefix.size());
  return std::string(word);
}

std::optional<std::uint16_t> DoorStartValues::dropFileLevel() const {
  if (!hasDropFile()) return std::nullopt;
  return dropFile.caller ? dropFile.caller->level : 0;
}

CallerInfo CallerFromDropFile(const DropFileCaller& file, DoorKind door) {
  CallerInfo caller;
  caller.colourMode = file.colourMode;
  caller.node = file.node;
  if (door == DoorKind::Finder) {
    // As the finder takes names from its letter words: upper case, cut.
    SplitName name = SplitCallerName(file.name);
    caller.firstName = platform::AsciiUpper(name.first).substr(0, kNameWidth);
    caller.lastName = platform::AsciiUpper(name.last).substr(0, kNameWidth);
  }
  return caller;
}

std::optional<DoorStartValues> ReadDoorStartValues(const std::vector<std::string>& words,
                                                   DoorKind door) {
  DoorStartValues values;
  for (const std::string& word : words)
    if (IsDropFileWord(word)) values.dropFilePath = DropFilePath(word);
  CallerInfo start;
  if (values.hasDropFile()) {
    values.dropFile = ReadDropFile(values.dropFilePath);
    if (values.dropFile.caller) start = CallerFromDropFile(*values.dropFile.caller, door);
  }
  // Parsing must follow the file reading, because start supplies whatever the letter words leave
  // unset.
  std::optional<CallerInfo> caller = ParseDoorCommandLine(words, door, start);
  if (!caller) return std::nullopt;
  values.caller = *caller;
  return values;
}

void ReportDropFileFault(const DoorStartValues& values) {
  // A reading with a caller was usable, so there is nothing to report.
  if (!values.hasDropFile() || values.dropFile.caller) return;
  if (values.dropFile.missing) {
    SystemError("Unable to find ", values.dropFilePath, false);
  } else {
    SystemError("Unusable drop file, " + values.dropFile.fault + ":", values.dropFilePath, false);
  }
}

std::optional<DoorStartValues> ReadDoorWords(const std::vector<std::string>& words, DoorKind door) {
  std::optional<DoorStartValues> start = ReadDoorStartValues(words, door);
  if (!start) WriteDirect(std::string(kInvalidParameter) + "\r\n");
  return start;
}

}  // namespace qov::runtime
