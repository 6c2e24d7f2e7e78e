// The host's user file "USER.HST": 73-byte records back to back, no header.
//
// A record keeps the bytes it was read from, so fields the suite does not
// use (the reserved bytes, what follows a text's NUL) go back out unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/record_fields.h"

namespace qov::users {

inline constexpr std::size_t kUserRecordSize = 73;
inline constexpr std::size_t kNameSize = 41;
inline constexpr std::size_t kPasswordSize = 17;

struct UserRecord {
  std::string name;          // first name, one space, last name
  std::string password;
  std::uint8_t validationLevel = 0;
  bool ansi = false;
  bool hotKeys = false;
  platform::PackedDate lastCallDate;
  bool expert = false;
  std::uint8_t editor = 0;   // 0 to 3
  // The bytes as read; Encode starts from them.
  std::array<std::uint8_t, kUserRecordSize> raw{};
};

UserRecord DecodeUserRecord(const std::uint8_t* bytes);
// Only the last call's date of a record's bytes (a scan over many records
// that looks at nothing else).
platform::PackedDate LastCallDateOf(const std::uint8_t* bytes);
// Writes the record's 73 bytes: the raw bytes with the changed fields put in.
void EncodeUserRecord(const UserRecord& record, std::uint8_t* bytes);

// The name field of a record's bytes as stored: up to its NUL, or all of it.
std::string_view NameField(const std::uint8_t* bytes);

// The records of a file's bytes; a tail shorter than a record is ignored.
std::vector<UserRecord> ScanUserRecords(std::string_view bytes);

// dir + "USER.HST" (a backslash added when dir does not end with one).
std::string UserFilePath(std::string_view hostMainDir);

// How closely a stored name is the name a caller gives as his first and
// last name (the last name may hold several words; either may be empty for
// a name of one word). Both are compared with the blanks around them
// dropped, every run of blanks as one blank and letters in upper case (the
// accented letters of the code page too); "*" and "?" are plain characters.
// The better match wins: a record of exactly the caller's name is his, even
// behind one that his name is a shorter form of.
enum class NameMatch {
  None,
  MiddleName,  // the first and last name as whole words, more words between
  Joined,      // the same but for one blank (JOHNSMITH, ANN A SMITH for ANNA SMITH)
  Exact,
};
NameMatch MatchCallerName(std::string_view stored, std::string_view firstName,
                          std::string_view lastName);

// The user file, opened for reading and writing (reading only when it cannot
// be written), or for reading only.
class UserFile {
 public:
  static std::optional<UserFile> Open(std::string_view path, bool forWriting = true);

  // The next record from the current position; false at the end (a short
  // read).
  bool Next(UserRecord& record);
  // Goes to record k (from 0).
  bool SeekRecord(std::uint64_t k);
  // The first record from the start whose stored name passes the test. The
  // file is read in large blocks and each name looked at where it stands;
  // only the record found is decoded. The position is then just behind it.
  std::optional<UserRecord> FindFirst(const std::function<bool(std::string_view name)>& test);
  // The first record from the start whose 73 bytes pass the test, the same
  // way.
  std::optional<UserRecord> FindRecord(const std::function<bool(const std::uint8_t* bytes)>& test);
  // The record a caller's first and last name reach (MatchCallerName): the
  // first of the best match in one pass over the file; the position is then
  // just behind it.
  std::optional<UserRecord> FindCaller(std::string_view firstName, std::string_view lastName);
  // The same for a whole name, split at its first blank.
  std::optional<UserRecord> FindCaller(std::string_view name);
  // The first record from the start whose name matches the wildcard
  // pattern; the position is then just behind it.
  std::optional<UserRecord> FindByName(std::string_view pattern);
  // Writes the record just read back in its place. The caller holds the
  // file's lock and read the record under it (users/user_file_writes.h).
  [[nodiscard]] bool RewriteLast(const UserRecord& record);
  // Whole records in the file.
  std::uint64_t Count();
  // The index of the record just read.
  std::optional<std::uint64_t> LastIndex();
  bool readOnly() const { return file_.readOnly(); }
  platform::File& file() { return file_; }

 private:
  explicit UserFile(platform::File file) : file_(std::move(file)) {}
  // Gives rank() each whole record's bytes from the start, in large blocks;
  // the first record of the highest rank is decoded and the position left
  // behind it. A rank of best ends the scan at once.
  std::optional<UserRecord> FindBest(const std::function<int(const std::uint8_t* bytes)>& rank,
                                     int best);
  platform::File file_;
};

// The first record matching the pattern in the file at path; empty when the
// file cannot be opened or nothing matches; fileFound tells whether it opened.
std::optional<UserRecord> FindUser(std::string_view path, std::string_view pattern,
                                   bool* fileFound = nullptr);

}  // namespace qov::users
