// The compiler's file work: reading the old list, scanning the directory,
// writing the new list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/file_list.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace qov::filelist {

// Every line of an open list, read back.
ReadListResult ReadListFile(platform::LineReader& reader);

// The ordinary files of a directory in name order: no directories, no
// hidden files, none of the list files "XXXXXXXX.*".
std::vector<ScannedFile> ScanDirectory(std::string_view directory);

// The list file as this run read it, held open: an upload appends its
// line to the list while the sysop edits, and a save keeps what came so.
struct ListOrigin {
  platform::File file;   // the file read, or not open when there was none
  std::uint64_t size = 0;  // its bytes when read
  std::string carried;   // lines others appended, kept by earlier saves
};

// Writes the list crash-safely: a temporary file in the same directory,
// flushed and renamed over the old list. On failure the old list stays.
// The list file's lock (the one every writer of the list takes) is held
// from reading what others appended since origin to the rename; those lines
// go at the end of the new list, as they came.
bool SaveListFile(const FileList& list, std::string_view path, ListOrigin& origin);

}  // namespace qov::filelist
