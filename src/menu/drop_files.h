// The drop files of a door run: DOOR32.SYS and DOOR.SYS, written just
// before a "D" entry whose command line asks for them ("%DROPFILE") runs,
// and removed when it has ended, on every way the shell can end too.
//
// Several nodes may run their shells in one directory, so each shell
// writes into a directory of its own, named by its process id below a
// shared one in the shell's directory ("QOVDROP\1234\DOOR32.SYS"); doors
// insist on the files' names, never on their directory. What a shell that
// no longer exists left behind is cleared by the next run.
#pragma once

#include <string>
#include <string_view>

#include "menu/caller_info.h"
#include "runtime/drop_file.h"
#include "runtime/scratch_directory.h"

namespace qov::menu {

inline constexpr const char* kDropDirectory = "QOVDROP";

// What the drop files carry of the shell's caller and board.
runtime::DropFileValues DropFileValuesOf(const CallerInfo& caller, std::string_view hostMainDir);

class EntryDropFiles {
 public:
  // shellDirectory: the shell's current directory, where the files go.
  explicit EntryDropFiles(std::string_view shellDirectory);

  // Writes both files. False when one cannot be written; then neither is
  // left and failedPath() names the one that failed.
  bool Write(const runtime::DropFileValues& values);
  // The full native path of DOOR32.SYS, as doors on this system open it.
  std::string door32Path() const;
  const std::string& failedPath() const { return failedPath_; }

 private:
  // One scratch directory each for the two files in the same place: each
  // removes its own file and then the directory once it is empty, so the
  // directory goes with whichever is removed last.
  runtime::ScratchDirectory doorSys_;
  runtime::ScratchDirectory door32_;
  std::string failedPath_;
};

}  // namespace qov::menu
