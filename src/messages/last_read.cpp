/*
 * Keeps the highest text number each caller has read in each area, one tab-separated line per
 * pair. LastReadIn and RaisedLastRead work purely on the file's bytes, while ReadLastRead and
 * RaiseLastRead add the file access around them. A raise rewrites the whole file, so it takes the
 * lock before it reads and holds it until the replacement is committed.
 */
#include "messages/last_read.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "messages/area_files.h"
#include "messages/text_util.h"
#include "platform/ascii.h"
#include "platform/decimal.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace qov::messages {

namespace pf = qov::platform;

namespace {

// A field is cut to the width of an area's path, so that a whole line
// always fits the line reader.
constexpr std::size_t kField = 127;
// The longest line written has two fields of 127, two tabs and five digits, 261 characters before
// the line end.
constexpr std::size_t kLine = 300;

struct Pointer {
  std::string caller;
  std::string area;
  std::uint16_t number = 0;
};

// A line without two tabs or with an unusable number yields nothing, and because RaisedLastRead
// writes back only parsed lines, such a line disappears at the next raise. The limit 65535 is the
// most the 16-bit number can hold.
std::optional<Pointer> ParsePointer(std::string_view line) {
  std::size_t a = line.find('\t');
  if (a == std::string_view::npos) return std::nullopt;
  std::size_t b = line.find('\t', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  std::optional<std::uint64_t> n = pf::ParseDecimal(line.substr(b + 1), 65535);
  if (!n) return std::nullopt;
  return Pointer{std::string(line.substr(0, a)), std::string(line.substr(a + 1, b - a - 1)),
                 static_cast<std::uint16_t>(*n)};
}

// A name or key as it is kept: no control byte (the separator above all)
// can reach the file.
std::string Field(std::string_view text) {
  // Lookups pass their arguments through here too, so they match the stored form; names that agree
  // in their first 127 characters count as one.
  return Upper(pf::InertText(text.substr(0, kField)));
}

std::vector<Pointer> ParsePointers(std::string_view bytes) {
  std::vector<Pointer> out;
  for (const std::string& line : pf::SplitLines(bytes, kLine))
    if (std::optional<Pointer> p = ParsePointer(line)) out.push_back(std::move(*p));
  return out;
}

std::string FileBytes(const std::string& path) { return pf::ReadWholeFile(path).value_or(""); }

}  // namespace

std::string LastReadPath(std::string_view hostMainDirectory) {
  return JoinPath(hostMainDirectory, "LASTREAD.QOV");
}

std::uint16_t LastReadIn(std::string_view fileBytes, std::string_view caller,
                         std::string_view areaKey) {
  std::string name = Field(caller), area = Field(areaKey);
  // Text number 0 doubles as the answer when no line matches.
  std::uint16_t best = 0;
  for (const Pointer& p : ParsePointers(fileBytes))
    if (p.caller == name && p.area == area && p.number > best) best = p.number;
  return best;
}

// Returns the complete new contents and never lowers a number: with lines of 5 and 9 for the pair
// and textNumber 7, one line with 9 remains, in the place of the first.
std::string RaisedLastRead(std::string_view fileBytes, std::string_view caller,
                           std::string_view areaKey, std::uint16_t textNumber) {
  std::string name = Field(caller), area = Field(areaKey);
  // Of two lines for the caller and area (an edited file), the higher counts.
  std::uint16_t raised = std::max(LastReadIn(fileBytes, caller, areaKey), textNumber);
  std::string bytes;
  bool found = false;
  for (Pointer& p : ParsePointers(fileBytes)) {
    if (p.caller == name && p.area == area) {
      if (found) continue;  // one line per caller and area
      found = true;
      p.number = raised;
    }
    bytes += Field(p.caller) + "\t" + Field(p.area) + "\t" + std::to_string(p.number) + "\r\n";
  }
  if (!found) bytes += name + "\t" + area + "\t" + std::to_string(textNumber) + "\r\n";
  return bytes;
}

std::uint16_t ReadLastRead(std::string_view hostMainDirectory, std::string_view caller,
                           std::string_view areaKey) {
  return LastReadIn(FileBytes(LastReadPath(hostMainDirectory)), caller, areaKey);
}

bool RaiseLastRead(std::string_view hostMainDirectory, std::string_view caller,
                   std::string_view areaKey, std::uint16_t textNumber) {
  std::string path = LastReadPath(hostMainDirectory);
  pf::FileLock lock = pf::FileLock::Take(path);
  if (!lock) return false;
  // Reading before the lock was held could miss another writer's raise, which the replacement
  // would then undo.
  std::string old = FileBytes(path);
  // Nothing is written when the stored number is already as high, and that counts as success.
  if (LastReadIn(old, caller, areaKey) >= textNumber) return true;
  pf::ReplaceFile replacement(path);
  // Commit is reached only after the whole text was written, so a failed open or write returns
  // false without it.
  return replacement.isOpen() && replacement.Write(RaisedLastRead(old, caller, areaKey, textNumber)) &&
         replacement.Commit();
}

}  // namespace qov::messages
