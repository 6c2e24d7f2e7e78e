// The caller's access level from his own record in the host's user file.
#include "finder/caller_access.h"

#include <string>

#include "platform/files.h"
#include "users/user_record.h"

namespace qov::finder {

std::optional<std::uint16_t> CallerAccessLevel(std::string_view hostMainDir,
                                               std::string_view firstName,
                                               std::string_view lastName) {
  std::string path = users::UserFilePath(hostMainDir);
  if (!platform::FileExists(path)) return std::nullopt;
  std::optional<users::UserFile> file = users::UserFile::Open(path, false);
  if (!file) return 0;
  std::optional<users::UserRecord> user = file->FindCaller(firstName, lastName);
  return user ? user->validationLevel : 0;
}

}  // namespace qov::finder
