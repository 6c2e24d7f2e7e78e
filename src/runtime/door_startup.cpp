// Door start-up: command words into CallerInfo and the banner.
#include "runtime/door_startup.h"

#include "platform/ascii.h"
#include "platform/console.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/door_drop_file.h"
#include "runtime/system_error.h"

namespace qov::runtime {
namespace {

constexpr std::size_t kFinderWordSize = 41;

// A Y/N parameter: Y or N as the word's second character; anything else
// leaves the setting as it was.
void TakeYesNo(std::string_view word, bool& setting) {
  if (word.size() < 2) return;
  if (word[1] == 'Y') setting = true;
  if (word[1] == 'N') setting = false;
}

}  // namespace

bool CallerInfo::memberListEdition() const {
  return hostVersion.size() >= 2 && hostVersion[1] == 'M';
}

std::optional<CallerInfo> ParseDoorCommandLine(const std::vector<std::string>& words,
                                               DoorKind door, CallerInfo start) {
  CallerInfo info = std::move(start);
  bool finder = door == DoorKind::Finder;
  for (const std::string& raw : words) {
    if (raw.empty() || IsDropFileWord(raw)) continue;
    // The finder keeps the whole word in upper case (names arrive so); the
    // viewer looks at its first two characters only.
    std::string word = platform::AsciiUpper(raw.substr(0, finder ? kFinderWordSize : 2));
    std::string_view rest = std::string_view(word).substr(1);
    switch (word[0]) {
      case 'A':
        if (!finder && word.size() >= 2 && word[1] == 'E') {
          // Convert mode starts here and the door ends with it: the words
          // after it are never read.
          info.convertMode = true;
          return info;
        } else {
          TakeYesNo(word, info.colourMode);
        }
        break;
      case 'C': TakeYesNo(word, info.showBanner); break;
      case 'E': TakeYesNo(word, info.expertMode); break;
      case 'H': TakeYesNo(word, info.hotKeyMode); break;
      case 'F':
        if (!finder) return std::nullopt;
        info.firstName = std::string(rest.substr(0, 40));
        break;
      case 'L':
        if (!finder) return std::nullopt;
        info.lastName = std::string(rest.substr(0, 40));
        break;
      case 'M':
        if (!finder) return std::nullopt;
        TakeYesNo(word, info.mailbagMode);
        break;
      case 'V':
        if (!finder) return std::nullopt;
        info.hostVersion = std::string(rest.substr(0, 3));
        break;
      case 'B':
        if (finder) return std::nullopt;
        TakeYesNo(word, info.searchBlocked);
        break;
      default:
        return std::nullopt;
    }
  }
  return info;
}

void StartDoor() {
  InstallBreakFlagHandler();
  platform::EnterRawMode();
  Colour().colourMode = false;
}

void WriteBanner(std::string_view programName, std::string_view version, bool colourMode,
                 bool showBanner) {
  if (colourMode) {
    WriteCoded("\x1b[2J^C0");
  } else {
    LineEnd();
  }
  if (showBanner) {
    WriteCoded(std::string(programName) + " " + std::string(version));
    LineEnd();
  }
}

}  // namespace qov::runtime
