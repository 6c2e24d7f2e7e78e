// The caller's access level from his own record in the host's user file.
#include "finder/caller_access.h"

#include <string>

#include "platform/files.h"
#include "runtime/system_error.h"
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

std::uint16_t DoorCallerLevel(const runtime::DoorStartValues& start,
                              const runtime::CallerInfo& caller, std::string_view hostMainDir) {
  if (std::optional<std::uint16_t> given = start.dropFileLevel()) {
    // A host that writes drop files has its own user base: its level
    // counts, and USER.HST need not exist.
    runtime::ReportDropFileFault(start);
    return *given;
  }
  std::optional<std::uint16_t> found =
      CallerAccessLevel(hostMainDir, caller.firstName, caller.lastName);
  if (!found) runtime::SystemError("Unable to find ", "USER.HST", true);
  return *found;
}

}  // namespace qov::finder
