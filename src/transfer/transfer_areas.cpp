#include "transfer/transfer_areas.h"

#include <cerrno>

#include "filelist/list_format.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/text_lines.h"
#include "transfer/transfer_names.h"

namespace qov::transfer {
namespace {

// Of the reasons seen, the one told: the most particular.
Refusal RefusalOf(finder::Access access) {
  switch (access) {
    case finder::Access::SearchableWithWarning: return Refusal::LowLevel;
    case finder::Access::MembersOnly: return Refusal::MembersOnly;
    case finder::Access::Restricted: return Refusal::Restricted;
    default: return Refusal::NotFound;  // an area refused without a word stays unknown
  }
}

// The colour codes of an area's list; the defaults for a new list.
filelist::ColourCodes ListCodes(const std::string& listPath) {
  std::vector<std::string> lines;
  platform::LineReader reader(listPath, filelist::kListLineBuffer);
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  return filelist::BuildColourCodes(filelist::ReadList(lines).colours);
}

}  // namespace

DownloadLookup FindDownload(const finder::SearchSetup& setup, std::string_view typed) {
  DownloadLookup out;
  if (typed.empty() || NameLeavesArea(typed)) {
    out.refusal = Refusal::OutsideAreas;
    return out;
  }
  Refusal seen = Refusal::NotFound;
  for (const finder::FileArea& area : setup.table->areas) {
    if (area.areaDir.empty()) break;
    std::string dir = platform::WithTrailingBackslash(area.areaDir);
    std::vector<platform::DirEntry> entries = platform::ListDirectory(dir + std::string(typed));
    std::erase_if(entries, [](const platform::DirEntry& e) { return e.isDirectory || e.hidden; });
    if (entries.empty()) continue;
    finder::Access access = finder::DecideAccess(setup, area, out.missingMemberList);
    if (!out.missingMemberList.empty()) return out;
    if (access != finder::Access::Searchable) {
      if (seen == Refusal::NotFound) seen = RefusalOf(access);
      continue;
    }
    for (const platform::DirEntry& e : entries) {
      bool twice = false;
      for (const AreaFile& f : out.files) twice = twice || platform::AsciiUpper(f.name) == platform::AsciiUpper(e.name);
      if (!twice) out.files.push_back({dir + e.name, e.name, e.size});
    }
  }
  if (out.files.empty()) out.refusal = seen;
  return out;
}

std::string InertDescription(std::string_view typed) {
  std::string out;
  for (char c : typed) {
    auto b = static_cast<unsigned char>(c);
    std::string piece = b < 32 || b == 127 ? "_" : c == '^' ? "^^" : std::string(1, c);
    if (out.size() + piece.size() > filelist::kDescriptionLength) break;
    out += piece;
  }
  return out;
}

PlaceResult PlaceUpload(const finder::FileArea& area, std::string_view stagedPath,
                        std::string_view name, std::uint64_t size, std::string_view description) {
  std::string dir = platform::WithTrailingBackslash(area.areaDir);
  std::string target = dir + std::string(name);
  // The platform finds names without regard to case: a file "chess.zip"
  // takes the name CHESS.ZIP as well.
  if (platform::FileExists(target)) return PlaceResult::NameTaken;
  if (!platform::MoveFileNoReplace(stagedPath, target))
    return errno == EEXIST ? PlaceResult::NameTaken : PlaceResult::Failed;

  std::string listPath = finder::AreaListPath(area);
  filelist::ListLine entry;
  entry.name = filelist::PaddedName(name);
  entry.size = filelist::SizeInKilobytes(size);
  entry.description = InertDescription(description);
  entry.isNew = true;
  // Under the list's lock the compiler neither reads nor saves the list
  // meanwhile, so the line is in its next save.
  platform::FileLock lock = platform::FileLock::Take(listPath);
  std::string line = filelist::FormatListLine(ListCodes(listPath), entry) + "\r\n";
  platform::File list = platform::OpenFile(listPath, platform::OpenMode::Append);
  bool listed = lock && list && list.Write(line);
  if (!listed) {
    (void)platform::EraseFile(target);  // no file in the area without its line
    return PlaceResult::Failed;
  }
  return PlaceResult::Placed;
}

}  // namespace qov::transfer
