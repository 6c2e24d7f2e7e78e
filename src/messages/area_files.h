// Where an area's files live and the small operations on its texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "messages/message_index.h"

namespace qov::messages {

// The two directories of the area being worked on.
struct AreaDirectories {
  std::string indexDirectory;  // MESSAGE.IDX
  std::string textDirectory;   // n.MSG
};

// A directory joined with a file name (a backslash between unless the
// directory ends with a separator; an empty directory stays empty).
std::string JoinPath(std::string_view directory, std::string_view name);

// The text file of a text number: "27.MSG" in the text directory.
std::string TextFilePath(const AreaDirectories& dirs, std::uint16_t textNumber);
// Creates (or overwrites) a text holding one blank and no line end.
bool CreateBlankText(const AreaDirectories& dirs, std::uint16_t textNumber);
// Makes sure a header's text exists before the header is written.
[[nodiscard]] bool EnsureText(const AreaDirectories& dirs, std::uint16_t textNumber);
// Erases the editor's backups "*.BAK" of the text directory.
void RemoveBackups(const AreaDirectories& dirs);
// Closes the index, erases it when it holds no bytes, then the backups.
void LeaveArea(MessageIndex& index, const AreaDirectories& dirs);

}  // namespace qov::messages
