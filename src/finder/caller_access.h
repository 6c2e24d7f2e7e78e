// The caller's access level, looked up in the host's user file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qov::finder {

// True when a stored user name is the caller's: the first name at its start
// and the last name at its end, each as a whole word, with blanks between
// them (and perhaps further words, such as a middle name). A caller with
// only one of the names is a user of that one word. Letters compare without
// regard to case; "*" and "?" in a name are plain characters.
bool IsCallersName(std::string_view stored, std::string_view firstName, std::string_view lastName);

// The caller's access level: the validationLevel of the first record in
// hostMainDir + "USER.HST" of exactly the caller's name, else of the first
// whose name is the caller's (a caller without any name has no record); 0
// when none is. Empty when "USER.HST" does not exist.
std::optional<std::uint16_t> CallerAccessLevel(std::string_view hostMainDir,
                                               std::string_view firstName,
                                               std::string_view lastName);

}  // namespace qov::finder
