/*
 * Finds a record number for each search word by reading the directory file in blocks of 256
 * records. SearchDirectoryFile cuts the blocks into records and hands them to a DirectorySearch in
 * file order, which the numbering depends on. Reading stops at the end of the file or once every
 * word has its number.
 */
#include "launcher/directory_search.h"

#include <vector>

#include "launcher/host_command.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/record_fields.h"

namespace qov::launcher {

std::string DirectoryRecordName(const std::uint8_t* record) {
  return platform::AsciiUpper(platform::GetText(record, kDirectoryNameSize));
}

DirectorySearch::DirectorySearch(std::vector<std::string> words)
    : words_(std::move(words)), numbers_(words_.size(), 0) {}

void DirectorySearch::Offer(const std::uint8_t* record) {
  // Counted before any test, so the number stays the record's place in the file whether or not a
  // word takes it.
  int number = nextRecord_++;
  if (done()) return;
  std::string name = DirectoryRecordName(record);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (numbers_[i] == 0 && name.find(words_[i]) != std::string::npos) {
      numbers_[i] = number;
      ++found_;
      // Leaving here keeps a record from serving two words.
      return;
    }
  }
}

std::optional<std::vector<int>> SearchDirectoryFile(std::string_view dosPath,
                                                    const std::vector<std::string>& words) {
  if (!platform::FileExists(dosPath)) return std::nullopt;
  platform::File file = platform::OpenFile(dosPath, platform::OpenMode::Read);
  if (!file) return std::nullopt;
  DirectorySearch search(words);
  // Whole records only: bytes of a record cut short by the end stay unused.
  std::vector<std::uint8_t> buf(kDirectoryRecordSize * 256);
  std::size_t held = 0;
  // With no words the search is done at once, and the result is an empty list, not nullopt.
  while (!search.done()) {
    long got = file.Read(buf.data() + held, buf.size() - held);
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
    std::size_t used = 0;
    while (held - used >= kDirectoryRecordSize && !search.done()) {
      search.Offer(buf.data() + used);
      used += kDirectoryRecordSize;
    }
    held -= used;
    // A read of 300 bytes gives two records (274 bytes) and leaves 26, which move to the front for
    // the next read to complete. With used at 0 they already lie there, and std::copy must not be
    // given a target inside its source.
    if (held > 0 && used > 0) std::copy(buf.begin() + used, buf.begin() + used + held, buf.begin());
  }
  return search.numbers();
}

}  // namespace qov::launcher
