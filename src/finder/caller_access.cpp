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
  // Without any name the pattern would be a lone "*", which is nobody's own
  // record.
  if (firstName.empty() && lastName.empty()) return 0;
  std::optional<users::UserRecord> user =
      users::FindUser(path, users::CallerNamePattern(firstName, lastName));
  return user ? user->validationLevel : 0;
}

}  // namespace qov::finder
