/*
 * Keeps the list's entries sorted by name and merges a directory scan into them. LoadOld,
 * MergeScan and BuildDisplayIndex belong in that order: the first two replace the entries, which
 * leaves the display index empty or out of date until it is rebuilt. Remove and ToggleNew take
 * positions in the display index, not in the entries, and ListBytes writes out the displayed
 * entries.
 */
#include "filelist/file_list.h"

#include <algorithm>

#include "platform/wildcard.h"

namespace qov::filelist {

namespace {

bool ByName(const FileListEntry& a, const FileListEntry& b) { return a.name < b.name; }

// Keeps the first of each run of equal names in a sorted vector.
void KeepFirstOfEachName(std::vector<FileListEntry>& entries) {
  auto last = std::unique(entries.begin(), entries.end(),
                          [](const FileListEntry& a, const FileListEntry& b) {
                            return a.name == b.name;
                          });
  entries.erase(last, entries.end());
}

}  // namespace

bool IsListFileName(std::string_view fileName) {
  return platform::WildcardMatch(fileName, "XXXXXXXX.*");
}

void FileList::LoadOld(ReadListResult old) {
  colours = old.colours;
  entries_.clear();
  entries_.reserve(old.entries.size());
  for (ReadEntry& line : old.entries) {
    FileListEntry entry;
    entry.name = std::move(line.name);
    entry.description = std::move(line.description);
    entries_.push_back(std::move(entry));
  }
  // Stable, so the first line of a name is the one kept.
  std::stable_sort(entries_.begin(), entries_.end(), ByName);
  KeepFirstOfEachName(entries_);
  display_.clear();
}

// Both sides are sorted by name and merged in one pass. With old A and C and scanned B and C, A is
// carried over as it is, B is added as new and sets changed, and C keeps its old description but
// takes the scanned size.
std::size_t FileList::MergeScan(std::vector<ScannedFile> files) {
  std::vector<FileListEntry> found;
  found.reserve(files.size());
  for (const ScannedFile& file : files) {
    FileListEntry entry;
    // Names are padded before sorting because the merge compares them with the old entries
    // character by character.
    entry.name = PaddedName(file.name);
    entry.size = SizeInKilobytes(file.bytes);
    entry.present = true;
    entry.isNew = true;
    found.push_back(std::move(entry));
  }
  files.clear();
  std::stable_sort(found.begin(), found.end(), ByName);
  KeepFirstOfEachName(found);

  std::vector<FileListEntry> merged;
  merged.reserve(entries_.size() + found.size());
  auto old = entries_.begin();
  for (FileListEntry& file : found) {
    while (old != entries_.end() && old->name < file.name) merged.push_back(std::move(*old++));
    if (old != entries_.end() && old->name == file.name) {
      FileListEntry& kept = merged.emplace_back(std::move(*old++));
      kept.size = file.size;
      kept.present = true;
      kept.isNew = false;
    } else {
      merged.push_back(std::move(file));
      changed = true;
    }
  }
  while (old != entries_.end()) merged.push_back(std::move(*old++));
  entries_ = std::move(merged);
  // Moving entries out does not shorten found, so this is still the number of distinct scanned
  // names.
  return found.size();
}

void FileList::BuildDisplayIndex() {
  RebuildDisplay();
  // Fewer displayed than stored entries means that some entry is not present, so the list counts
  // as changed.
  if (display_.size() != entries_.size()) changed = true;
}

void FileList::RebuildDisplay() {
  display_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].present) display_.push_back(i);
  }
}

void FileList::Remove(std::size_t index) {
  if (index >= display_.size()) return;
  // The entry stays in entries_ so that the other indexes in display_ keep their meaning: {0, 2,
  // 3} with position 1 removed becomes {0, 3}.
  entries_[display_[index]].present = false;
  display_.erase(display_.begin() + static_cast<std::ptrdiff_t>(index));
  changed = true;
}

void FileList::ToggleNew(std::size_t index) {
  if (index >= display_.size()) return;
  FileListEntry& entry = entries_[display_[index]];
  entry.isNew = !entry.isNew;
  changed = true;
}

std::string FileList::ListBytes() const {
  ColourCodes codes = BuildColourCodes(colours);
  std::string out;
  out.reserve(display_.size() * 110);
  for (std::size_t index : display_) {
    const FileListEntry& entry = entries_[index];
    out += FormatListLine(codes, ListLine{entry.name, entry.size, entry.description, entry.isNew});
    out += "\r\n";
  }
  return out;
}

}  // namespace qov::filelist
