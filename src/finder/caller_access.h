// The caller's access level, looked up in the host's user file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/door_drop_file.h"

namespace qov::finder {

// The caller's access level: the validationLevel of the record in
// hostMainDir + "USER.HST" that his first and last name reach (the user
// record's one rule, UserFile::FindCaller); 0 when none does. Empty when
// "USER.HST" does not exist.
std::optional<std::uint16_t> CallerAccessLevel(std::string_view hostMainDir,
                                               std::string_view firstName,
                                               std::string_view lastName);

// The level of a door's caller at start-up: a drop file's (its fault told
// to the caller and the sysop; 0 when it could not be used), else the
// user file's. A missing "USER.HST" is a fatal error.
std::uint16_t DoorCallerLevel(const runtime::DoorStartValues& start,
                              const runtime::CallerInfo& caller, std::string_view hostMainDir);

}  // namespace qov::finder
