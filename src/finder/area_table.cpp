/*
 * Builds the area table by reading "FILES.HST" first and then the area file of each CD-ROM root,
 * passing one running area number through all of them. Each file is read into lines, which
 * AddAreaLines parses, numbers and appends until the table holds kMaxAreas. The first missing area
 * file ends the load and is reported in the result.
 */
#include "finder/area_table.h"

#include <optional>

#include "platform/files.h"
#include "platform/text_lines.h"

namespace qov::finder {
namespace {

constexpr std::size_t kLineWidth = 513;

// The lines of an area file up to its first empty line (at most as many as
// the table still has room for).
std::vector<std::string> ReadAreaFile(std::string_view path, std::size_t room) {
  std::vector<std::string> lines;
  platform::LineReader reader(path, kLineWidth);
  std::string line;
  while (lines.size() < room && reader.Next(line) && !line.empty()) lines.push_back(line);
  return lines;
}

// The first area number a CD-ROM's "CDROM.CNF" gives, if any.
std::optional<std::uint16_t> CdStart(const std::string& root) {
  // The root is joined as it stands, so it must already end in a separator.
  std::string path = root + "CDROM.CNF";
  if (!platform::FileExists(path)) return std::nullopt;
  platform::LineReader reader(path, kLineWidth);
  std::string line;
  // The first "S:" line ends the search even when its number is unreadable; the running number
  // then goes on.
  while (reader.Next(line))
    if (IsCdStartLine(line)) return CdStartNumber(line);
  return std::nullopt;
}

}  // namespace

std::uint16_t AddAreaLines(AreaTable& table, const std::vector<std::string>& lines,
                           AreaLineKind kind, std::uint16_t number) {
  for (const std::string& line : lines) {
    // The limit is checked here too, so the table stays within kMaxAreas whatever number of lines
    // is passed in.
    if (line.empty() || table.areas.size() >= kMaxAreas) break;
    FileArea area = ParseAreaLine(line, kind);
    area.areaNumber = number++;
    table.areas.push_back(std::move(area));
  }
  return number;
}

LoadAreasResult LoadAreas(std::string_view hostMainDir, const std::vector<std::string>& cdRoots) {
  LoadAreasResult result;
  AreaTable& table = result.table;
  std::string boardFile = std::string(hostMainDir) + "FILES.HST";
  if (!platform::FileExists(boardFile)) {
    result.missingFile = boardFile;
    return result;
  }
  std::uint16_t number =
      AddAreaLines(table, ReadAreaFile(boardFile, kMaxAreas), AreaLineKind::Board, 1);
  // Taken before any CD-ROM area is added: with three board areas it is 3, and a search without
  // CD-ROMs covers positions 0 to 2.
  table.firstCdArea = table.areas.size();
  for (const std::string& root : cdRoots) {
    if (table.areas.size() >= kMaxAreas) break;
    // If a root starts at 100 and has two areas, they become 100 and 101, and a next root without
    // a start number begins at 102.
    if (std::optional<std::uint16_t> start = CdStart(root)) number = *start;
    std::string cdFile = root + "CDROM.HST";
    if (!platform::FileExists(cdFile)) {
      result.missingFile = cdFile;
      return result;
    }
    number = AddAreaLines(table, ReadAreaFile(cdFile, kMaxAreas - table.areas.size()),
                          AreaLineKind::CdRom, number);
  }
  return result;
}

}  // namespace qov::finder
