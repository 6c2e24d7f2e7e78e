// The entries of one file area's list while the compiler runs.
//
// All entries, those read from the old list and those of files found in the
// directory, form one vector in ascending order of padded name with no two of
// the same name. An entry is present when its file exists in this run; only
// present entries are shown (the display index) and written. The changed mark
// says that the list on disk no longer matches what would be written; it is
// set by the merge and by edits, and nothing clears it.
//
// Old lines and scanned files are each sorted once and then merged in one
// pass, so a run over tens of thousands of files stays n log n.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filelist/list_format.h"

namespace qov::filelist {

struct FileListEntry {
  std::string name;          // padded, 12 characters; the key
  std::uint32_t size = 0;    // kilobytes
  std::string description;   // up to 58 characters
  bool present = false;
  bool isNew = false;
};

// A file found by the directory scan.
struct ScannedFile {
  std::string name;  // the file's own name
  std::uint64_t bytes = 0;
};

class FileList {
 public:
  // Takes the entries of an old list: each name once, the first line of a
  // name keeping its description; none present, none new.
  void LoadOld(ReadListResult old);

  // Merges the files of the directory. A file whose padded name is already
  // an entry makes it present with the file's size, keeping its description
  // and dropping its new mark; any other file becomes a new, present entry
  // with an empty description (and sets the changed mark). Files whose names
  // cut to the same padded name share one entry: the first in name order
  // gives the size. Returns the number of distinct padded names merged.
  std::size_t MergeScan(std::vector<ScannedFile> files);

  // The display index from the present entries; sets the changed mark when
  // an entry's file has gone.
  void BuildDisplayIndex();

  std::size_t displayCount() const { return display_.size(); }
  FileListEntry& Shown(std::size_t index) { return entries_[display_[index]]; }
  const FileListEntry& Shown(std::size_t index) const { return entries_[display_[index]]; }
  const std::vector<FileListEntry>& entries() const { return entries_; }

  // Takes a shown entry out of the display; it will not be written.
  void Remove(std::size_t index);
  // Switches a shown entry's new mark.
  void ToggleNew(std::size_t index);

  ListColours colours;
  bool changed = false;

  // The bytes of the list file: one CR LF line per present entry.
  std::string ListBytes() const;

 private:
  void RebuildDisplay();

  std::vector<FileListEntry> entries_;
  std::vector<std::size_t> display_;
};

// True for names the scan leaves out: the list files "XXXXXXXX.*".
bool IsListFileName(std::string_view fileName);

}  // namespace qov::filelist
