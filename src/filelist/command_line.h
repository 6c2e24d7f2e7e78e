// The compiler's command line: which directory is listed, and where the
// list file lies and what it is called.
//
// Arguments are upper-cased and lose a final backslash. One argument names
// the scan directory; a second names the list directory, or a path whose
// last part is the list's own name. The checks that a directory exists go
// through a probe so that the rules can be tested without a disk.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::filelist {

struct ListSettings {
  std::string scanDirectory;
  std::string listDirectory;
  std::string listName;
  // The list file: the directory, a backslash when it needs one, the name.
  std::string ListPath() const;
};

struct PathProbe {
  std::function<bool(std::string_view)> exists;       // a file or a directory
  std::function<bool(std::string_view)> isDirectory;
  std::function<std::string()> currentDirectory;      // of the current drive
};
// The probe over the real file system.
PathProbe DiskProbe();

struct CommandLineResult {
  enum class Kind { Ok, Usage, NotFound };
  Kind kind = Kind::Ok;
  ListSettings settings;
  std::string missing;  // the directory that was not found
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& words, const PathProbe& probe);

// The console texts of the two command-line failures.
std::string UsageText();
std::string NotFoundText(std::string_view directory);

}  // namespace qov::filelist
