// Writing the demo board: every file lies below one root directory, which
// stands for drive C of the board (QOV_DRIVES maps C to it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/record_fields.h"

namespace qov::demo {

class BoardWriter {
 public:
  explicit BoardWriter(std::string root) : root_(std::move(root)) {}

  // Text lines, each ended by CR LF as the host writes them. The relative
  // path uses "/" and may name directories that do not exist yet.
  bool Text(const std::string& rel, const std::vector<std::string>& lines,
            const char* lineEnd = "\r\n");
  // A batch file for /bin/sh: LF line ends, not executable (the shell runs
  // it through the command interpreter).
  bool Batch(const std::string& rel, const std::vector<std::string>& lines) {
    return Text(rel, lines, "\n");
  }
  bool Bytes(const std::string& rel, const std::string& bytes);
  // A file of the given size (the contents do not matter: a file area's
  // files are only listed).
  bool Filler(const std::string& rel, std::size_t size);
  // An executable shell script (lines ended by LF), a stand-in for a
  // program that is not part of the suite.
  bool Script(const std::string& rel, const std::vector<std::string>& lines);
  // Makes an existing file executable.
  bool Executable(const std::string& rel);

  const std::string& root() const { return root_; }
  // The first write that failed, for the message.
  const std::string& failed() const { return failed_; }
  // Notes a file outside the board that could not be written.
  void Fail(const std::string& path) {
    if (failed_.empty()) failed_ = path;
  }

 private:
  std::string root_;
  std::string failed_;
};

// The day a number of days before today, and its parts.
struct DemoDay {
  int year = 0, month = 0, day = 0;
  platform::PackedDate packed() const { return platform::PackedDate::FromYmd(year, month, day); }
};
DemoDay DaysAgo(int days);

// The parts of the board.
bool WriteMenusAndTexts(BoardWriter& w);
bool WriteConfigurations(BoardWriter& w);
// With a passwords file named, the accounts that may reach the sysop menu
// get fresh random passwords, written to that file (mode 0600) alone, so a
// board put online publishes none of them.
bool WriteUsers(BoardWriter& w, const std::string& sysopPasswordsFile = "");
bool WriteMessageBase(BoardWriter& w);
bool WriteFileAreas(BoardWriter& w);
bool WriteBulletinSources(BoardWriter& w);
bool WriteHostDirectory(BoardWriter& w);

}  // namespace qov::demo
