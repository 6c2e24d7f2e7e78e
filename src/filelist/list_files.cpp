#include "filelist/list_files.h"

#include "platform/dos_path.h"
#include "platform/file_lock.h"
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

namespace {

// What was appended to the list since origin was read (all of a list that
// did not exist then); nothing when another rewrite replaced it meanwhile.
std::string AppendedSince(ListOrigin& origin, std::string_view path) {
  const std::uint64_t from = origin.file ? origin.size : 0;
  if (!origin.file) origin.file = pf::OpenFile(path, pf::OpenMode::Read);
  if (!origin.file || !pf::StillNamedBy(origin.file, path)) return {};
  std::optional<std::uint64_t> size = origin.file.Size();
  if (!size || *size <= from || !origin.file.Seek(from)) return {};
  std::string tail(static_cast<std::size_t>(*size - from), '\0');
  if (!origin.file.ReadExact(tail.data(), tail.size())) return {};
  return tail;
}

}  // namespace

bool SaveListFile(const FileList& list, std::string_view path, ListOrigin& origin) {
  pf::FileLock lock = pf::FileLock::Take(path);
  if (!lock) return false;
  std::string carried = origin.carried + AppendedSince(origin, path);
  pf::ReplaceFile out(path);
  if (!out.isOpen()) return false;
  std::string bytes = list.ListBytes() + carried;
  if (!out.Write(bytes) || !out.Commit()) return false;
  // The new list is the one the next save starts from.
  origin.carried = std::move(carried);
  origin.file = pf::OpenFile(path, pf::OpenMode::Read);
  origin.size = bytes.size();
  return true;
}

}  // namespace qov::filelist
