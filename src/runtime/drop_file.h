// Drop files: the small text files through which a board host tells a door
// who is calling, one value a line. Two layouts are common: DOOR32.SYS (11
// lines) and DOOR.SYS (52 lines).
//
// Reading is pure: bytes in, the caller's values or the reason the file
// cannot be used out. Only the lines a door needs are taken (name, level,
// terminal, node), each checked for what it must be; a file that fails any
// check is no file at all, so a damaged one can never give a guessed level.
// Writing builds the text of both files from what the menu shell knows,
// with values that doors accept for the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qov::runtime {

enum class DropFileLayout { Door32Sys, DoorSys };

// What a door takes from a drop file.
struct DropFileCaller {
  DropFileLayout layout = DropFileLayout::Door32Sys;
  std::string name;  // the caller's real name, blanks around it removed
  std::uint16_t level = 0;
  bool colourMode = false;
  std::uint16_t node = 0;
};

// A drop file read: the caller, or the fault that makes the file unusable
// ("line 8 (the security level) is not a number from 0 to 65535").
struct DropFileReading {
  std::optional<DropFileCaller> caller;
  std::string fault;
  bool missing = false;  // no file at the path
};

// The most of a drop file that is read; its lines past the ones a door
// needs are never looked at.
inline constexpr std::size_t kDropFileReadLimit = 32 * 1024;

// The longest line a drop file may have among those that are read.
inline constexpr std::size_t kDropFileLineLimit = 512;

DropFileReading ParseDoor32Sys(std::string_view bytes);
DropFileReading ParseDoorSys(std::string_view bytes);

// Either layout: DOOR.SYS when the first line names a COM port, else
// DOOR32.SYS.
DropFileReading ParseDropFile(std::string_view bytes);

// Reads and parses the drop file at a path (DOS or native form).
DropFileReading ReadDropFile(std::string_view path);

// A caller's name split at its first blank: the first word and the rest (a
// middle name stays with the last name), blanks around each dropped. The
// one split of the suite: the drop files, the shell's words and the user
// record's name rule all take it.
struct SplitName {
  std::string first, last;
};
SplitName SplitCallerName(std::string_view name);

// What the menu shell knows of its caller, for the drop files it writes.
struct DropFileValues {
  std::string firstName, lastName;  // blanks around each are dropped
  bool colourMode = false;
  bool isNewUser = false;
  unsigned lastOnDay = 0, lastOnMonth = 0, lastOnYear = 0;  // two-digit year; 0s: none
  std::optional<std::uint16_t> node;
  std::optional<std::uint16_t> level;
  std::string boardName;    // software name and version
  std::string hostMainDir;  // as the menu gives it
  int hour = 0, minute = 0; // the time the door starts
};

std::string Door32SysText(const DropFileValues& values);
std::string DoorSysText(const DropFileValues& values);

}  // namespace qov::runtime
