// Looking the search words up in the host's directory file: fixed records of
// 137 bytes, numbered from 1, each beginning with a 30-byte name. Each record
// goes to the first word (in parameter order) that occurs in its name and has
// no record yet, so a word keeps the first record found for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::launcher {

constexpr std::size_t kDirectoryRecordSize = 137;
constexpr std::size_t kDirectoryNameSize = 30;

// A record's name, ended by a NUL or by its 30th byte, upper-cased.
std::string DirectoryRecordName(const std::uint8_t* record);

class DirectorySearch {
 public:
  explicit DirectorySearch(std::vector<std::string> words);

  // Offers the next record of the file (kDirectoryRecordSize bytes).
  void Offer(const std::uint8_t* record);
  // True once every word has its record: the rest of the file is not read.
  bool done() const { return found_ == words_.size(); }
  // The record number of each word, 0 where none was found.
  const std::vector<int>& numbers() const { return numbers_; }

 private:
  std::vector<std::string> words_;
  std::vector<int> numbers_;
  std::size_t found_ = 0;
  int nextRecord_ = 1;
};

// Searches the whole records of a directory file (a short tail is not a
// record). Empty when the file cannot be opened.
std::optional<std::vector<int>> SearchDirectoryFile(std::string_view dosPath,
                                                    const std::vector<std::string>& words);

}  // namespace qov::launcher
