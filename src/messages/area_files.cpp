#include "messages/area_files.h"

#include "platform/dos_path.h"
#include "platform/files.h"

namespace qov::messages {

namespace pf = qov::platform;

std::string JoinPath(std::string_view directory, std::string_view name) {
  return pf::WithTrailingBackslash(directory) + std::string(name);
}

std::string TextFilePath(const AreaDirectories& dirs, std::uint16_t textNumber) {
  return JoinPath(dirs.textDirectory, std::to_string(textNumber) + ".MSG");
}

bool CreateBlankText(const AreaDirectories& dirs, std::uint16_t textNumber) {
  pf::File f = pf::OpenFile(TextFilePath(dirs, textNumber), pf::OpenMode::Create);
  return f.isOpen() && f.Write(" ") && f.Close();
}

bool EnsureText(const AreaDirectories& dirs, std::uint16_t textNumber) {
  return pf::FileExists(TextFilePath(dirs, textNumber)) || CreateBlankText(dirs, textNumber);
}

void RemoveBackups(const AreaDirectories& dirs) {
  // One pass over the listing: a backup that cannot be erased must not keep
  // the program searching for ever.
  // A backup that stays only takes room; the next visit tries it again.
  for (const pf::DirEntry& e : pf::ListDirectory(JoinPath(dirs.textDirectory, "*.BAK"))) {
    if (!e.isDirectory) (void)pf::EraseFile(JoinPath(dirs.textDirectory, e.name));
  }
}

void LeaveArea(MessageIndex& index, const AreaDirectories& dirs) {
  std::string path = index.path();
  index.Close();
  if (!path.empty()) {
    std::optional<std::uint64_t> size = pf::FileSize(path);
    // An empty index that stays is still an area without messages.
    if (size && *size == 0) (void)pf::EraseFile(path);
  }
  RemoveBackups(dirs);
}

}  // namespace qov::messages
