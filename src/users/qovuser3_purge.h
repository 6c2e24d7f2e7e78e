// The purge of old users ("/N:nnnn" and "/P:nnnn"): one pass through the
// user file, removing every user whose last call lies more than nnnn days
// back; "/P" asks the sysop about each one.
#pragma once

#include <string>

#include "platform/system.h"
#include "users/qovuser3_rewrite.h"

namespace qov::users {

// Runs the purge on the user file and ends the program.
[[noreturn]] void RunPurge(const std::string& userFilePath, const std::string& purgeSwitch,
                           const platform::Date& today, const RemovalFollowUp& followUp = {});

}  // namespace qov::users
