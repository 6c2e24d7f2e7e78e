// The caller's own record is the one whose stored name is the caller's first
// and last name, else the first with them as whole words. The user file is read in large blocks and
// every name compared where it stands; only the record found is decoded.
#include "finder/caller_access.h"

#include <string>

#include "platform/ascii.h"
#include "platform/files.h"
#include "users/user_record.h"

namespace qov::finder {
namespace {

// The same letters, without regard to case.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (platform::AsciiUpper(a[i]) != platform::AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace

bool IsCallersName(std::string_view stored, std::string_view firstName, std::string_view lastName) {
  if (firstName.empty() || lastName.empty()) return SameText(stored, firstName.empty() ? lastName : firstName);
  const std::size_t first = firstName.size(), last = lastName.size();
  if (stored.size() < first + 1 + last) return false;
  return stored[first] == ' ' && stored[stored.size() - last - 1] == ' ' &&
         SameText(stored.substr(0, first), firstName) &&
         SameText(stored.substr(stored.size() - last), lastName);
}

std::optional<std::uint16_t> CallerAccessLevel(std::string_view hostMainDir,
                                               std::string_view firstName,
                                               std::string_view lastName) {
  std::string path = users::UserFilePath(hostMainDir);
  if (!platform::FileExists(path)) return std::nullopt;
  // A caller without any name has no record of his own.
  if (firstName.empty() && lastName.empty()) return 0;
  std::optional<users::UserFile> file = users::UserFile::Open(path, false);
  if (!file) return 0;
  // A record of exactly the caller's name is his own, wherever it stands; a
  // longer one (a middle name) stands in only when there is none, so nobody
  // takes the level of a record whose name his own is a shorter form of.
  std::string exact(firstName);
  if (!firstName.empty() && !lastName.empty()) exact += ' ';
  exact += lastName;
  std::optional<users::UserRecord> user =
      file->FindFirst([&](std::string_view name) { return SameText(name, exact); });
  if (!user) {
    user = file->FindFirst(
        [&](std::string_view name) { return IsCallersName(name, firstName, lastName); });
  }
  return user ? user->validationLevel : 0;
}

}  // namespace qov::finder
