// A door started by a host that writes drop files: one word of its command
// line names the file, which gives the caller's name, colour mode, node and
// access level. The letter words of the same command line are applied on
// top, so where both give a value the letter word wins.
//
// The word begins with "/" or "\", which no letter word does: "/DROP:" and
// a path in any form ("/DROP:C:\NODE1\DOOR32.SYS", a DOS path through the
// drive map), or a native path as it stands ("/srv/bbs/node1/DOOR32.SYS").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/door_startup.h"
#include "runtime/drop_file.h"

namespace qov::runtime {

// True for a word that names a drop file.
bool IsDropFileWord(std::string_view word);

// The path a drop-file word names.
std::string DropFilePath(std::string_view word);

// A door's command line with the drop file it names.
struct DoorStartValues {
  CallerInfo caller;
  std::string dropFilePath;  // empty when no word names one (of two, the last counts)
  DropFileReading dropFile;

  bool hasDropFile() const { return !dropFilePath.empty(); }
  // The access level a drop file gives: the file's, or 0 when it could not
  // be used. Nothing when the command line names no drop file.
  std::optional<std::uint16_t> dropFileLevel() const;
};

// The caller values a usable drop file gives a door before its letter words.
CallerInfo CallerFromDropFile(const DropFileCaller& file, DoorKind door);

// Reads the drop file a word names, then the letter words; empty when a
// word's letter is not one the door knows.
std::optional<DoorStartValues> ReadDoorStartValues(const std::vector<std::string>& words,
                                                   DoorKind door);

// ReadDoorStartValues for a door's start-up: a word whose letter is not the
// door's writes "Invalid command line parameter specified." and a line end
// as plain console text and gives nothing.
std::optional<DoorStartValues> ReadDoorWords(const std::vector<std::string>& words, DoorKind door);

// After the banner: tells the caller and the sysop that the named drop file
// could not be used. Not fatal; the door goes on as if it had no file.
void ReportDropFileFault(const DoorStartValues& values);

}  // namespace qov::runtime
