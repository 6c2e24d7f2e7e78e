/*
 * Joins the file lists of the areas open to all into one text and gathers their new-file lines
 * into a second. WriteMasterLists loads the areas, reads their lists and passes them to
 * BuildMasterLists, which touches no files, then writes both results. Areas and texts are matched
 * by index.
 */
#include "board/master_lists.h"

#include "filelist/list_format.h"
#include "finder/area_table.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace qov::board {

// A member list of blanks alone counts as none, so level 0 with "  " is open.
bool OpenToAll(const finder::FileArea& area) {
  return area.minLevel == 0 && platform::TrimBlanks(area.memberList).empty();
}

MasterLists BuildMasterLists(const std::vector<finder::FileArea>& areas,
                             const std::vector<std::string>& listTexts) {
  MasterLists out;
  bool first = true;
  for (std::size_t i = 0; i < areas.size() && i < listTexts.size(); ++i) {
    if (!OpenToAll(areas[i])) continue;
    // The blank line stands between areas. The flag changes only at an open area, so closed ones
    // ahead of it leave no blank line at the top.
    if (!first) out.allFiles += "\r\n";
    first = false;
    out.allFiles += "^X3" + areas[i].areaName + "^C0\r\n";
    for (const std::string& line :
         platform::SplitLines(listTexts[i], filelist::kListLineBuffer)) {
      if (line.empty()) continue;
      out.allFiles += line + "\r\n";
      if (filelist::MarksNewFile(line)) out.newFiles += line + "\r\n";
    }
  }
  return out;
}

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes) {
  platform::ReplaceFile file(path);
  return file.isOpen() && file.Write(bytes) && file.Commit();
}

}  // namespace

bool WriteMasterLists(std::string_view hostMainDir, std::string_view outDir, std::string* error) {
  std::string host = platform::WithTrailingBackslash(hostMainDir);
  finder::LoadAreasResult loaded = finder::LoadAreas(host, {});
  if (!loaded.missingFile.empty()) {
    *error = "Unable to find " + loaded.missingFile;
    return false;
  }
  std::vector<std::string> texts;
  for (const finder::FileArea& area : loaded.table.areas) {
    std::string list = platform::WithTrailingBackslash(area.areaDir) + filelist::kDefaultListName;
    std::optional<std::string> bytes;
    // Only the lists that go in are read; an area without a list yet adds
    // only its name.
    if (OpenToAll(area) && platform::FileExists(list)) {
      bytes = platform::ReadWholeFile(list);
      if (!bytes) {
        *error = "Unable to read " + list;
        return false;
      }
    }
    // A closed area adds an empty text too, which keeps texts[i] the list of areas[i].
    texts.push_back(bytes.value_or(""));
  }
  MasterLists lists = BuildMasterLists(loaded.table.areas, texts);
  std::string out = platform::WithTrailingBackslash(outDir);
  for (const auto& [name, bytes] : {std::pair<std::string, const std::string&>{kAllFilesName, lists.allFiles},
                                    {kNewFilesName, lists.newFiles}}) {
    // Reading is finished by now, so an unreadable list leaves both files as they were; a failure
    // at the second name comes after the first is written.
    if (!WriteWhole(out + name, bytes)) {
      *error = "Unable to write " + out + name;
      return false;
    }
  }
  return true;
}

}  // namespace qov::board
