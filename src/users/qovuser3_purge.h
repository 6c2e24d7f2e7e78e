// The purge of old users ("/N:nnnn" and "/P:nnnn"): one pass through the
// user file, removing every user whose last call lies more than nnnn days
// back; "/P" asks the sysop about each one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/system.h"

namespace qov::users {

// What the board does with the names a purge removed, once they are gone
// from the user file: the lines to show the sysop after them.
using PurgeFollowUp = std::function<std::vector<std::string>(const std::vector<std::string>& names)>;

// Runs the purge on the user file and ends the program.
[[noreturn]] void RunPurge(const std::string& userFilePath, const std::string& purgeSwitch,
                           const platform::Date& today, const PurgeFollowUp& followUp = {});

}  // namespace qov::users
