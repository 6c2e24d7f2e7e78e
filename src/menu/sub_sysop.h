// The sub-sysop list: one caller name per line ("FIRST LAST"), kept by the
// sysop, which opens the "S" entries of a menu to the callers it names.
#pragma once

#include <string>
#include <string_view>

#include "menu/caller_info.h"

namespace qov::menu {

// The caller's name as the list holds it: first name, a blank and last
// name, cut to 41 characters, in upper case.
std::string SubSysopName(const CallerInfo& caller);

// One list line against the caller's name. The name is the pattern, but a
// "*" or "?" that a caller typed into his own name stands only for itself.
bool SubSysopLineMatches(std::string_view line, std::string_view name);

// True when a line of the list file names the caller; false when the file
// is missing or unreadable.
bool IsSubSysop(const std::string& listFile, const CallerInfo& caller);

}  // namespace qov::menu
