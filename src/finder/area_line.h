// Area lines of "FILES.HST" and "CDROM.HST", and the first-number line of
// "CDROM.CNF", as pure parsers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "finder/file_area.h"

namespace qov::finder {

enum class AreaLineKind {
  Board,  // areaDir; minLevel; areaName; memberList
  CdRom,  // areaDir; minLevel; listPath; areaName; memberList
};

// One area line, fields split at ";", each cut to its width and trimmed.
// areaNumber is left 0 for the loader to set.
FileArea ParseAreaLine(std::string_view line, AreaLineKind kind);

// The access level of an area line's level field. A field that is not a
// plain decimal number gives the highest level, so a damaged line never
// opens an area; numbers above 65535 stay at 65535.
std::uint16_t ParseLevel(std::string_view field);

// True for the "CDROM.CNF" line that names a CD-ROM's first area number:
// one that begins with "S:" once blanks are trimmed. The first such line of
// the file decides.
bool IsCdStartLine(std::string_view line);
// The number on such a line, or nothing when it holds no decimal number
// (the CD-ROM's areas then continue the running number).
std::optional<std::uint16_t> CdStartNumber(std::string_view line);

}  // namespace qov::finder
