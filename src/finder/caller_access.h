// The caller's access level, looked up in the host's user file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qov::finder {

// The caller's access level: the validationLevel of the record in
// hostMainDir + "USER.HST" that his first and last name reach (the user
// record's one rule, UserFile::FindCaller); 0 when none does. Empty when
// "USER.HST" does not exist.
std::optional<std::uint16_t> CallerAccessLevel(std::string_view hostMainDir,
                                               std::string_view firstName,
                                               std::string_view lastName);

}  // namespace qov::finder
