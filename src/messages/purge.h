// The date purge of one area: every header written before the purge date
// goes, with its text; the others keep their order and text numbers.
//
// The surviving headers are written to a new index that replaces the old
// one in one rename (an empty one when nothing is kept), and only then are
// texts erased, so a crash leaves either the old index (with all its texts)
// or the new one, and no header ever points at an erased text. The texts
// erased are all those no surviving header uses, so a run that was ended
// after its rename has its leftovers cleared by the next one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "messages/area_files.h"

namespace qov::messages {

struct PurgeResult {
  bool indexFound = false;
  bool completed = false;  // the new index (or none, when nothing was kept) is in place
  std::uint32_t kept = 0;
  std::uint32_t dropped = 0;
  // When an index was found but not purged: what failed, on which file,
  // and its errno. The old index is then untouched.
  std::string failure;
  std::string failedPath;
  int error = 0;
};

PurgeResult PurgeArea(const AreaDirectories& dirs, std::uint32_t purgeDate);

// The text number a text file's name stands for ("27.MSG", any case), or
// -1 for any other name ("027.MSG", "A.MSG", "70000.MSG").
int TextNumberOfName(std::string_view name);

}  // namespace qov::messages
