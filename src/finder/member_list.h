// Member lists of the member-list edition: one member per line, first and
// last name; only the first two words of a line count.
#pragma once

#include <string>
#include <string_view>

namespace qov::finder {

// The caller's own text: first name, one blank, last name, trimmed and in
// upper case.
std::string CallerMemberText(std::string_view firstName, std::string_view lastName);

// A member list line reduced to its first two words, one blank between
// them, in upper case.
std::string MemberLineText(std::string_view line);

// True when a line names the caller. The caller's own "*" and "?" are
// plain characters here, so a caller named "*" matches nobody's line.
bool MemberLineMatches(std::string_view line, std::string_view callerText);

enum class MemberLookup { Member, NotMember, ListMissing };

// Reads a member list file for the caller's text.
MemberLookup IsMember(std::string_view listPath, std::string_view callerText);

}  // namespace qov::finder
