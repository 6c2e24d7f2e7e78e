// The compiler's file work: reading the old list, scanning the directory,
// writing the new list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "filelist/file_list.h"
#include "platform/text_lines.h"

namespace qov::filelist {

// Every line of an open list, read back.
ReadListResult ReadListFile(platform::LineReader& reader);

// The ordinary files of a directory in name order: no directories, no
// hidden files, none of the list files "XXXXXXXX.*".
std::vector<ScannedFile> ScanDirectory(std::string_view directory);

// Writes the list crash-safely: a temporary file in the same directory,
// flushed and renamed over the old list. On failure the old list stays.
bool SaveListFile(const FileList& list, std::string_view path);

}  // namespace qov::filelist
