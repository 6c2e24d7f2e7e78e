// An area's open header index "MESSAGE.IDX": an array of 142-byte headers,
// message k at offset 142 * (k - 1). The index is opened for reading and
// writing, or read-only when writing is refused; a partial record at the end
// is never a message.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "messages/header_record.h"
#include "platform/files.h"

namespace qov::messages {

class MessageIndex {
 public:
  // Opens the index of a directory; false when it is missing or cannot be
  // opened at all.
  bool Open(std::string_view indexDirectory);
  // Makes a new, empty index (the first message of an area).
  bool Create(std::string_view indexDirectory);
  void Close();
  // Opens the index again when the path names another file now (a kill or
  // purge renamed a new index over the one held); false when it is gone.
  bool Refresh();
  bool isOpen() const { return file_.isOpen(); }
  bool readOnly() const { return file_.readOnly(); }
  const std::string& path() const { return path_; }
  // errno of the last failed change (EACCES for an index opened read-only).
  int error() const { return error_; }

  // The number of whole records.
  std::uint32_t Count();
  std::optional<HeaderRecord> ReadAt(std::uint64_t offset);
  [[nodiscard]] bool WriteAt(std::uint64_t offset, const HeaderRecord& header);
  // Adds a header behind the last whole record.
  bool AppendHeader(const HeaderRecord& header);
  // Removes the record at offset; the records behind it move down one
  // place. The new index replaces the old one in a single rename, so a crash
  // leaves the old index or the new one, never a duplicated or torn record.
  bool RemoveIndexSlot(std::uint64_t offset);
  // Cuts the index to no records.
  bool Empty();
  // The text number for a new message: the last record's plus one (16 bits,
  // wrapping), 1 for an empty index.
  std::uint16_t NextTextNumber();
  // Every text number the headers use; empty when the index cannot be read.
  std::optional<std::bitset<65536>> UsedTextNumbers();

 private:
  bool Failed(int error);

  platform::File file_;
  std::string path_;
  int error_ = 0;
};

// "MESSAGE.IDX" of a directory.
std::string IndexPath(std::string_view indexDirectory);

}  // namespace qov::messages
