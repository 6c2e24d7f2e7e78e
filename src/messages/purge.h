// The date purge of one area: every header written before the purge date
// goes, with its text; the others keep their order and text numbers.
//
// The surviving headers are written to a new index that replaces the old
// one in one rename, and only then are the dropped texts erased, so a crash
// leaves either the old index (with all its texts) or the new one, and no
// header ever points at an erased text.
#pragma once

#include <cstdint>
#include <string_view>

#include "messages/area_files.h"

namespace qov::messages {

struct PurgeResult {
  bool indexFound = false;
  bool completed = false;  // the new index (or none, when nothing was kept) is in place
  std::uint32_t kept = 0;
  std::uint32_t dropped = 0;
};

PurgeResult PurgeArea(const AreaDirectories& dirs, std::uint32_t purgeDate);

}  // namespace qov::messages
