#include "menu/drop_files.h"

#include "menu/shell_state.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/system.h"

namespace qov::menu {
namespace {

std::string SharedDirectory(std::string_view shellDirectory) {
  return platform::WithTrailingBackslash(shellDirectory) + kDropDirectory;
}

// A new file with the bytes, or false; a file left half written is erased.
bool WriteNewFile(const std::string& path, const std::string& bytes) {
  platform::File file = platform::OpenFile(path, platform::OpenMode::Create);
  if (file && file.Write(bytes) && file.Close()) return true;
  if (platform::FileExists(path)) (void)platform::EraseFile(path);  // nothing more to do if it stays
  return false;
}

// The native form of a path for the doors and the host's programs, which
// run on this system; the DOS form when its drive is not mapped.
std::string NativePath(std::string_view dosPath) {
  return platform::ResolvePath(dosPath).value_or(std::string(dosPath));
}

}  // namespace

runtime::DropFileValues DropFileValuesOf(const CallerInfo& caller, std::string_view hostMainDir) {
  runtime::DropFileValues v;
  v.firstName = caller.firstName;
  v.lastName = caller.lastName;
  v.colourMode = caller.colourMode;
  v.isNewUser = caller.isNewUser;
  v.lastOnDay = caller.lastOn.day;
  v.lastOnMonth = caller.lastOn.month;
  v.lastOnYear = caller.lastOn.year;
  v.node = caller.node;
  v.level = caller.accessLevel;
  v.boardName = std::string(kProgramName) + " " + kVersion;
  std::string main = NativePath(hostMainDir.empty() ? platform::CurrentDirectory() : hostMainDir);
  if (!main.empty() && main.back() != '/') main += '/';
  v.hostMainDir = main;
  platform::TimeOfDay now = platform::Now();
  v.hour = now.hour;
  v.minute = now.minute;
  return v;
}

EntryDropFiles::EntryDropFiles(std::string_view shellDirectory)
    : doorSys_(SharedDirectory(shellDirectory), "DOOR.SYS"),
      door32_(SharedDirectory(shellDirectory), "DOOR32.SYS") {}

bool EntryDropFiles::Write(const runtime::DropFileValues& values) {
  door32_.ClearLeftOvers();
  doorSys_.ClearLeftOvers();
  door32_.Create();
  if (!WriteNewFile(door32_.resultsFile(), runtime::Door32SysText(values))) {
    failedPath_ = door32_.resultsFile();
    door32_.Remove();
    return false;
  }
  if (!WriteNewFile(doorSys_.resultsFile(), runtime::DoorSysText(values))) {
    failedPath_ = doorSys_.resultsFile();
    door32_.Remove();
    doorSys_.Remove();
    return false;
  }
  return true;
}

std::string EntryDropFiles::door32Path() const { return NativePath(door32_.resultsFile()); }

}  // namespace qov::menu
