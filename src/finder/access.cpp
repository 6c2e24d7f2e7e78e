/*
 * Maps caller and area levels to an access decision, and decisions to refusals and their text.
 */
#include "finder/access.h"

namespace qov::finder {

Access DecideStandard(std::uint16_t callerLevel, std::uint16_t areaLevel) {
  if (areaLevel > 9) return Access::RefusedSilently;
  if (areaLevel == 9) {
    // Level 9 needs an exact match: a caller at 8 is Restricted, one at 10 is RefusedSilently.
    if (callerLevel == 9) return Access::Searchable;
    return callerLevel < 9 ? Access::Restricted : Access::RefusedSilently;
  }
  return callerLevel >= areaLevel ? Access::Searchable : Access::SearchableWithWarning;
}

Access DecideMemberList(std::uint16_t callerLevel, std::uint16_t areaLevel, bool hasMemberList,
                        bool isMember) {
  // A member list overrides the levels: a member at level 0 gets in, while level 99 without
  // membership does not.
  if (hasMemberList) return isMember ? Access::Searchable : Access::MembersOnly;
  return callerLevel >= areaLevel ? Access::Searchable : Access::SearchableWithWarning;
}

bool IsRefused(Access access) {
  return access == Access::MembersOnly || access == Access::Restricted ||
         access == Access::RefusedSilently;
}

std::string_view RefusalLine(Access access) {
  switch (access) {
    case Access::MembersOnly: return "^X4 Members only!^C0";
    case Access::Restricted: return "^X4 Restricted access!^C0";
    default: return {};
  }
}

}  // namespace qov::finder
