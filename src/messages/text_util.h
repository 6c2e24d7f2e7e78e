// Small text rules shared by the message tool: blanks are spaces, case is
// ASCII case.
#pragma once

#include <string>
#include <string_view>

namespace qov::messages {

// Blanks removed at both ends.
std::string Trim(std::string_view text);
std::string Upper(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
// The first run of blanks between words cut to one blank; later runs stay.
std::string ReduceFirstGap(std::string_view text);
// Upper case, blanks removed at both ends, first gap reduced: the form the
// message base keeps names in.
std::string TidyName(std::string_view text);
// A member list line in the form names are compared in: upper case, cut at
// its last blank until one blank is left, trimmed, first gap one blank.
std::string MemberListName(std::string_view line);
// Decimal digits at the front of the text as a number (0 when none);
// values above the limit count as the limit.
long LeadingNumber(std::string_view text, long limit);

}  // namespace qov::messages
