// Loading the area table from "FILES.HST" and the CD-ROM roots.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "finder/area_line.h"
#include "finder/file_area.h"

namespace qov::finder {

struct LoadAreasResult {
  AreaTable table;
  // The full path of an area file that does not exist (the load stopped
  // there); empty when all were read.
  std::string missingFile;
};

// Adds area lines to the table, numbering them from number on: reading
// stops at the first empty line or when the table is full. Returns the
// next running number.
std::uint16_t AddAreaLines(AreaTable& table, const std::vector<std::string>& lines,
                           AreaLineKind kind, std::uint16_t number);

// "FILES.HST" of the host main directory, then each CD-ROM root's
// "CDROM.HST", numbered on from a "CDROM.CNF" start number where a root has
// one.
LoadAreasResult LoadAreas(std::string_view hostMainDir, const std::vector<std::string>& cdRoots);

}  // namespace qov::finder
