#include "filelist/list_files.h"

#include "platform/dos_path.h"
#include "platform/files.h"

namespace qov::filelist {

namespace pf = qov::platform;

ReadListResult ReadListFile(pf::LineReader& reader) {
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(std::move(line));
  return ReadList(lines);
}

std::vector<ScannedFile> ScanDirectory(std::string_view directory) {
  std::vector<ScannedFile> files;
  for (pf::DirEntry& entry : pf::ListDirectory(pf::WithTrailingBackslash(directory) + "*.*")) {
    if (entry.isDirectory || entry.hidden || IsListFileName(entry.name)) continue;
    files.push_back({std::move(entry.name), entry.size});
  }
  return files;
}

bool SaveListFile(const FileList& list, std::string_view path) {
  pf::ReplaceFile out(path);
  if (!out.isOpen()) return false;
  if (!out.Write(list.ListBytes())) return false;
  return out.Commit();
}

}  // namespace qov::filelist
