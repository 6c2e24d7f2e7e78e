// Door start-up: the caller's values from the command line and the banner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::runtime {

enum class DoorKind { Finder, Viewer };

// The caller values a door takes from its command line.
struct CallerInfo {
  bool colourMode = false;   // A with Y
  bool showBanner = true;    // C with N turns it off
  bool expertMode = false;   // E with Y
  bool hotKeyMode = false;   // H with Y
  std::string firstName;     // F (file finder), up to 40 characters
  std::string lastName;      // L (file finder), up to 40 characters
  bool mailbagMode = false;  // M with Y (file finder)
  std::string hostVersion;   // V (file finder), 3 characters
  bool searchBlocked = false;  // B with Y (file viewer)
  bool convertMode = false;    // A with E (file viewer)
  std::optional<std::uint16_t> node;  // from a drop file only

  // The member-list edition of the host: M as the version's second character.
  bool memberListEdition() const;
};

// Reads the command words into CallerInfo, starting from the given values;
// empty when a word's letter is not one the door knows. A word that names a
// drop file (see door_drop_file.h) is no letter word and is passed over.
std::optional<CallerInfo> ParseDoorCommandLine(const std::vector<std::string>& words,
                                               DoorKind door, CallerInfo start = {});

inline constexpr std::string_view kInvalidParameter = "Invalid command line parameter specified.";

// Start-up step one: Ctrl-C only sets the break flag, and a terminal on the
// caller's line is raw before the first byte is written.
void StartDoor();

// The banner: a clear screen and "^C0" in colour mode, else a line end; then,
// when shown, the program name, a blank, the version and a line end.
void WriteBanner(std::string_view programName, std::string_view version, bool colourMode,
                 bool showBanner);

}  // namespace qov::runtime
