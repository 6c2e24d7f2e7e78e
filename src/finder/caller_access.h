// The caller's access level, looked up in the host's user file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qov::finder {

// The caller's access level: the validationLevel of the first record in
// hostMainDir + "USER.HST" matching first name, "*", last name (the names'
// own "*" and "?" match literally; a caller without any name has no record);
// 0 when none matches. Empty when "USER.HST" does not exist.
std::optional<std::uint16_t> CallerAccessLevel(std::string_view hostMainDir,
                                               std::string_view firstName,
                                               std::string_view lastName);

}  // namespace qov::finder
