// USER.HST records, decoded and encoded field by field at their offsets.
#include "users/user_record.h"

#include <cstring>
#include <vector>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/wildcard.h"
#include "runtime/drop_file.h"

namespace qov::users {
namespace {

// The last call's date takes bytes 61 to 64. Bytes 65 to 68, 70 and 72 belong to no field and
// travel only in raw.
constexpr std::size_t kPassword = 41, kLevel = 58, kAnsi = 59, kHotKeys = 60, kLastCall = 61,
                      kExpert = 69, kEditor = 71;

// A flag byte keeps its stored value while its meaning is unchanged.
void PutFlag(std::uint8_t* bytes, std::size_t offset, bool value) {
  // A stored 255 reads as true and stays 255 when true is written; only a change from false stores
  // 1.
  if ((bytes[offset] != 0) != value) bytes[offset] = value ? 1 : 0;
}

void PutTextIfChanged(std::uint8_t* bytes, std::size_t offset, std::size_t size,
                      const std::string& value) {
  // An equal text is not written again, so the bytes behind its end cannot change.
  if (platform::GetText(bytes + offset, size) != value) platform::PutText(bytes + offset, size, value);
}

}  // namespace

// b must point to 73 readable bytes. Values are taken as they stand, with no range check on the
// level or the editor.
UserRecord DecodeUserRecord(const std::uint8_t* b) {
  UserRecord r;
  std::memcpy(r.raw.data(), b, kUserRecordSize);
  r.name = platform::GetText(b, kNameSize);
  r.password = platform::GetText(b + kPassword, kPasswordSize);
  r.validationLevel = b[kLevel];
  r.ansi = b[kAnsi] != 0;
  r.hotKeys = b[kHotKeys] != 0;
  r.lastCallDate.value = platform::GetU32(b + kLastCall);
  r.expert = b[kExpert] != 0;
  r.editor = b[kEditor];
  return r;
}

platform::PackedDate LastCallDateOf(const std::uint8_t* bytes) {
  return platform::PackedDate{platform::GetU32(bytes + kLastCall)};
}

void EncodeUserRecord(const UserRecord& r, std::uint8_t* b) {
  // Has to come first: the helpers below compare each field with what is already in b. A record
  // built from nothing has a raw of zeros, so its fields are laid over zeros.
  std::memcpy(b, r.raw.data(), kUserRecordSize);
  PutTextIfChanged(b, 0, kNameSize, r.name);
  PutTextIfChanged(b, kPassword, kPasswordSize, r.password);
  b[kLevel] = r.validationLevel;
  PutFlag(b, kAnsi, r.ansi);
  PutFlag(b, kHotKeys, r.hotKeys);
  platform::PutU32(b + kLastCall, r.lastCallDate.value);
  PutFlag(b, kExpert, r.expert);
  b[kEditor] = r.editor;
}

std::string_view NameField(const std::uint8_t* bytes) {
  const auto* text = reinterpret_cast<const char*>(bytes);
  const void* nul = std::memchr(text, 0, kNameSize);
  // The view points into the caller's bytes and lasts only as long as they do. A name that fills
  // its field has no NUL and is 41 bytes long.
  return {text, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : kNameSize};
}

std::vector<UserRecord> ScanUserRecords(std::string_view bytes) {
  std::vector<UserRecord> records;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // With 150 bytes, records are read at 0 and 73; at 146 a record would end at 219, so the loop
  // stops.
  for (std::size_t at = 0; at + kUserRecordSize <= bytes.size(); at += kUserRecordSize) {
    records.push_back(DecodeUserRecord(p + at));
  }
  return records;
}

std::string UserFilePath(std::string_view hostMainDir) {
  return platform::WithTrailingBackslash(hostMainDir) + "USER.HST";
}

namespace {

// A name as names compare: no blanks around it, one blank between words,
// letters in upper case.
std::string ComparableName(std::string_view name) {
  std::string out;
  for (char c : platform::TrimBlanks(name)) {
    // The ends are trimmed already, so this only shortens runs between words: "ann   smith"
    // becomes "ANN SMITH".
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += platform::Cp437Upper(c);
  }
  return out;
}

// longer is shorter with one blank put in somewhere.
bool OneBlankMore(std::string_view longer, std::string_view shorter) {
  // Being exactly one longer also keeps longer[at] in range when the loop runs through all of
  // shorter.
  if (longer.size() != shorter.size() + 1) return false;
  std::size_t at = 0;
  while (at < shorter.size() && longer[at] == shorter[at]) ++at;
  // For ANN A SMITH and ANNA SMITH the walk stops at 3, on the blank; behind it both go on with "A
  // SMITH".
  return longer[at] == ' ' && longer.substr(at + 1) == shorter.substr(at);
}

NameMatch Match(std::string_view stored, std::string_view wanted, std::string_view first,
                std::string_view last) {
  if (stored == wanted) return NameMatch::Exact;
  if (OneBlankMore(stored, wanted) || OneBlankMore(wanted, stored)) return NameMatch::Joined;
  // JOHN Q SMITH for JOHN SMITH: 12 > 11, the front "JOHN " and the end " SMITH" agree. The blanks
  // are compared too, so JOHNNY SMITH does not pass, and the length test leaves at least one
  // character between front and end.
  if (!first.empty() && !last.empty() && stored.size() > wanted.size() + 1 &&
      stored.substr(0, first.size() + 1) == wanted.substr(0, first.size() + 1) &&
      stored.substr(stored.size() - last.size() - 1) == wanted.substr(first.size())) {
    return NameMatch::MiddleName;
  }
  return NameMatch::None;
}

struct WantedName {
  std::string first, last, whole;
};

WantedName Wanted(std::string_view firstName, std::string_view lastName) {
  WantedName w{ComparableName(firstName), ComparableName(lastName), {}};
  // A single name given as the last name moves to first, so whole gets no leading blank and the
  // middle name test is skipped.
  if (w.first.empty()) std::swap(w.first, w.last);
  w.whole = w.last.empty() ? w.first : w.first + " " + w.last;
  return w;
}

}  // namespace

NameMatch MatchCallerName(std::string_view stored, std::string_view firstName,
                          std::string_view lastName) {
  WantedName w = Wanted(firstName, lastName);
  // Without this an empty stored name would equal the empty wanted one and count as Exact.
  if (w.whole.empty()) return NameMatch::None;
  return Match(ComparableName(stored), w.whole, w.first, w.last);
}

std::optional<UserFile> UserFile::Open(std::string_view path, bool forWriting) {
  // A file that cannot be written may still open for reading, so a caller who means to write has
  // to check readOnly().
  platform::File file = platform::OpenFile(
      path, forWriting ? platform::OpenMode::ReadWriteOrRead : platform::OpenMode::Read);
  if (!file) return std::nullopt;
  return UserFile(std::move(file));
}

bool UserFile::Next(UserRecord& record) {
  std::uint8_t buf[kUserRecordSize];
  // When the read falls short, record is left as it was.
  long got = file_.Read(buf, sizeof buf);
  // A short piece at the end is no record; step back so the position stays
  // on a record boundary.
  if (got != static_cast<long>(sizeof buf)) {
    if (got > 0) {
      // In a file of 150 bytes the position goes from 150 back to 146, so LastIndex() still gives
      // 1.
      if (auto pos = file_.Position()) file_.Seek(*pos - static_cast<std::uint64_t>(got));
    }
    return false;
  }
  record = DecodeUserRecord(buf);
  return true;
}

bool UserFile::SeekRecord(std::uint64_t k) { return file_.Seek(k * kUserRecordSize); }

std::optional<UserRecord> UserFile::FindFirst(const std::function<bool(std::string_view)>& test) {
  // A pass ranks 1, which is also the best rank, so the scan ends at the first record that passes.
  return FindBest([&](const std::uint8_t* bytes) { return test(NameField(bytes)) ? 1 : 0; }, 1);
}

std::optional<UserRecord> UserFile::FindRecord(const std::function<bool(const std::uint8_t*)>& test) {
  return FindBest([&](const std::uint8_t* bytes) { return test(bytes) ? 1 : 0; }, 1);
}

std::optional<UserRecord> UserFile::FindCaller(std::string_view firstName, std::string_view lastName) {
  WantedName w = Wanted(firstName, lastName);
  // A caller without any name has no record of his own.
  if (w.whole.empty()) return std::nullopt;
  return FindBest(
      [&](const std::uint8_t* bytes) {
        // The enum's values serve as ranks, so their order from None to Exact decides which record
        // wins. Only Exact ends the scan early; a looser match is returned after the whole file
        // has been read.
        return static_cast<int>(Match(ComparableName(NameField(bytes)), w.whole, w.first, w.last));
      },
      static_cast<int>(NameMatch::Exact));
}

std::optional<UserRecord> UserFile::FindCaller(std::string_view name) {
  runtime::SplitName parts = runtime::SplitCallerName(name);
  return FindCaller(parts.first, parts.last);
}

std::optional<UserRecord> UserFile::FindBest(const std::function<int(const std::uint8_t*)>& rank,
                                             int best) {
  if (!SeekRecord(0)) return std::nullopt;
  // Whole records per read, about 64 KB.
  constexpr std::size_t kBlockRecords = 896;
  std::vector<std::uint8_t> block(kBlockRecords * kUserRecordSize);
  std::uint64_t first = 0;  // the record at block[0]
  std::size_t have = 0;     // bytes in block
  int found = 0;            // the rank of the best record so far, if any
  std::uint64_t foundAt = 0;
  // A copy, because later reads overwrite the block while a better match is still sought.
  std::array<std::uint8_t, kUserRecordSize> foundBytes{};
  auto done = [&]() -> std::optional<UserRecord> {
    // The block reads have run past the record; this seek puts the position just behind it, where
    // RewriteLast and LastIndex expect it. If the seek fails no record is returned, so none comes
    // with a wrong position.
    if (found == 0 || !SeekRecord(foundAt + 1)) return std::nullopt;
    return DecodeUserRecord(foundBytes.data());
  };
  for (;;) {
    long got = file_.Read(block.data() + have, block.size() - have);
    if (got <= 0) return done();
    have += static_cast<std::size_t>(got);
    // A read may end inside a record; the rest of it comes with the next.
    std::size_t whole = have / kUserRecordSize;
    for (std::size_t k = 0; k < whole; ++k) {
      const std::uint8_t* rec = block.data() + k * kUserRecordSize;
      int r = rank(rec);
      // Strictly greater, so the first of equal records stays, and a rank of 0 is never taken
      // since found starts at 0.
      if (r <= found) continue;
      found = r;
      foundAt = first + k;
      std::memcpy(foundBytes.data(), rec, kUserRecordSize);
      if (found >= best) return done();
    }
    first += whole;
    std::size_t rest = have - whole * kUserRecordSize;
    // If a read ends at 150 bytes, 2 records are done and the last 4 bytes move to the front,
    // where the next read continues them. The rest is always under 73 bytes, so there is room to
    // read; a request for 0 bytes would look like the end of the file.
    std::memmove(block.data(), block.data() + whole * kUserRecordSize, rest);
    have = rest;
  }
}

std::optional<UserRecord> UserFile::FindByName(std::string_view pattern) {
  // Compiled once for the whole scan. It is matched against the name as stored, not the form
  // ComparableName makes.
  platform::WildcardPattern compiled(pattern);
  return FindFirst([&](std::string_view name) { return compiled.Matches(name); });
}

bool UserFile::RewriteLast(const UserRecord& record) {
  auto pos = file_.Position();
  // With less than one record before the position, the unsigned subtraction below would wrap
  // around.
  if (!pos || *pos < kUserRecordSize) return false;
  std::uint8_t buf[kUserRecordSize];
  EncodeUserRecord(record, buf);
  // At position 146 the write starts at 73, over record 1, and ends at 146 again.
  return file_.Seek(*pos - kUserRecordSize) && file_.Write(buf, sizeof buf);
}

std::optional<std::uint64_t> UserFile::LastIndex() {
  auto pos = file_.Position();
  if (!pos || *pos < kUserRecordSize) return std::nullopt;
  // Position 146 gives 146 / 73 - 1 = 1. Before any record has been read there is no index.
  return *pos / kUserRecordSize - 1;
}

std::uint64_t UserFile::Count() {
  auto size = file_.Size();
  // The division drops a torn tail: 150 bytes count as 2 records. A size that cannot be read
  // counts as 0.
  return size ? *size / kUserRecordSize : 0;
}

std::optional<UserRecord> FindUser(std::string_view path, std::string_view pattern,
                                   bool* fileFound) {
  std::optional<UserFile> file = UserFile::Open(path, false);
  // Set before the early return, so it is valid whether or not the file opened.
  if (fileFound) *fileFound = file.has_value();
  if (!file) return std::nullopt;
  return file->FindByName(pattern);
}

}  // namespace qov::users
