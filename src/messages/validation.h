// Checking the names that become a message's author or addressee against
// the host's user file and the area's member list, raising a user's
// validation level and adding users to member lists.
#pragma once

#include <string>
#include <string_view>

#include "messages/tool_state.h"

namespace qov::messages {

struct UserCheck {
  bool pass = false;
  bool found = false;
};

// Looks the name up in "USER.HST". checkOnly compares the user's level with
// the area's (offering to raise it); otherwise the Validate box sets it.
UserCheck ValidateUser(Tool& tool, std::string_view name, bool checkOnly);
// The checks for a name about to be set as author or addressee.
bool CheckAddressee(Tool& tool, std::string_view name);
// Whether the name is on the current area's member list (true without one).
bool IsAreaMember(Tool& tool, std::string_view name);
// Asks for an area and appends the name to its member list.
bool AddToMemberList(Tool& tool, std::string_view name);

// Ends the run with a plain text on the console (after the screen is given
// back), exit code 0.
[[noreturn]] void EndWithText(std::string_view text);
// Ends the run with an error text the same way; a batch run (the purges)
// also writes it to standard error and ends with exit code 1.
[[noreturn]] void EndWithError(const Tool& tool, std::string_view text);

}  // namespace qov::messages
