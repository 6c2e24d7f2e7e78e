/*
 * Turns zero to two words into the scan directory and the list file's place and name, or into a
 * failure kind. Each word is normalised, then checked through the probe, and a failed check of a
 * needed directory ends the parse. DiskProbe supplies the real checks, and ListPath joins
 * directory and name.
 */
#include "filelist/command_line.h"

#include "filelist/list_format.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/files.h"

namespace qov::filelist {

namespace {

bool IsBareDrive(std::string_view path) { return path.size() == 2 && path[1] == ':'; }

// Upper case, without a final backslash. A root ("\" or "C:\") keeps its
// backslash: without it, it would name the current directory instead.
std::string NormaliseArgument(std::string word) {
  word = platform::AsciiUpper(word);
  if (!word.empty() && platform::IsPathSeparator(word.back())) {
    std::string_view rest(word.data(), word.size() - 1);
    if (!rest.empty() && !IsBareDrive(rest)) word.pop_back();
  }
  return word;
}

// Starts from a fresh result, so settings filled in before the failure are not handed back.
CommandLineResult NotFound(std::string directory) {
  CommandLineResult result;
  result.kind = CommandLineResult::Kind::NotFound;
  result.missing = std::move(directory);
  return result;
}

}  // namespace

std::string ListSettings::ListPath() const {
  std::string path = listDirectory;
  // "D:\" already ends in a separator and gets no second one; an empty directory leaves the bare
  // name.
  if (!path.empty() && !platform::IsPathSeparator(path.back())) path += '\\';
  return path + listName;
}

PathProbe DiskProbe() {
  PathProbe probe;
  probe.exists = [](std::string_view path) {
    return platform::DirectoryExists(path) || platform::FileExists(path);
  };
  probe.isDirectory = [](std::string_view path) { return platform::DirectoryExists(path); };
  probe.currentDirectory = [] { return platform::CurrentDirectory(); };
  return probe;
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& words, const PathProbe& probe) {
  CommandLineResult result;
  if (words.size() > 2) {
    result.kind = CommandLineResult::Kind::Usage;
    return result;
  }
  ListSettings& settings = result.settings;
  settings.listName = kDefaultListName;
  if (words.empty()) {
    settings.scanDirectory = probe.currentDirectory();
    settings.listDirectory = settings.scanDirectory;
    return result;
  }

  std::string scan = NormaliseArgument(words[0]);
  if (!probe.exists(scan)) return NotFound(scan);
  settings.scanDirectory = scan;
  settings.listDirectory = scan;
  if (words.size() == 1) return result;

  std::string second = NormaliseArgument(words[1]);
  // The directory test comes first, so a word that names an existing directory is not split into
  // directory and list name.
  if (probe.isDirectory(second)) {
    settings.listDirectory = second;
    return result;
  }
  std::size_t sep = platform::LastSeparator(second);
  // Without a separator there is no directory to report, so missing stays empty.
  if (sep == std::string::npos) return NotFound("");
  std::string directory = second.substr(0, sep);
  // The cut also removes a root's own separator: "C:\AREA1.LST" leaves "C:" and "\AREA1.LST"
  // leaves nothing, so the backslash is put back before the directory is checked.
  if (directory.empty() || IsBareDrive(directory)) directory += '\\';
  if (!probe.isDirectory(directory)) return NotFound(directory);
  settings.listDirectory = directory;
  settings.listName = second.substr(sep + 1);
  return result;
}

std::string UsageText() {
  return "\r\nCorrect Syntax is :-\r\n\r\n  QOVFINF3 (<directory> )\r\n\r\n";
}

std::string NotFoundText(std::string_view directory) {
  return std::string(directory) + " Directory not found.\r\n\r\n";
}

}  // namespace qov::filelist
