// Whether a caller may see an area's files: the decision tables of the two
// host editions. Pure; the member lookup is done by the caller of Decide*.
#pragma once

#include <cstdint>
#include <string_view>

namespace qov::finder {

enum class Edition {
  Standard,    // level 9 is the sysop's own level
  MemberList,  // per-area member lists, no special level
};

enum class Access {
  Searchable,
  SearchableWithWarning,  // searched and shown, but the caller may not download
  MembersOnly,
  Restricted,
  RefusedSilently,        // only the area's header appears
};

// The standard edition's table for caller level and area level.
Access DecideStandard(std::uint16_t callerLevel, std::uint16_t areaLevel);

// The member-list edition's table. For an area with a member list,
// isMember is the result of the lookup (false in mailbag mode, where none
// is made).
Access DecideMemberList(std::uint16_t callerLevel, std::uint16_t areaLevel, bool hasMemberList,
                        bool isMember);

bool IsRefused(Access access);
// The block's refusal line, or empty when the refusal has none.
std::string_view RefusalLine(Access access);

inline constexpr std::string_view kLowLevelWarning =
    "^X4 Your access level is too low to download from this area!^C0";

}  // namespace qov::finder
