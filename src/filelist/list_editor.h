// The list editor: the sysop moves through the shown entries, edits
// descriptions, searches, removes and tags entries, changes the colours and
// leaves, saving the list when it has changed.
#pragma once

#include <functional>
#include <string>

#include "filelist/file_list.h"

namespace qov::filelist {

// What the editor keeps between commands.
struct EditorState {
  std::size_t current = 0;   // index into the shown entries
  std::size_t menuItem = 0;  // the highlighted menu item
  std::string searchText;    // up to 12 characters, kept between searches
  bool canContinue = false;  // find next may go on
};

// Runs the editor on the local screen until Quit. `save` writes the list and
// reports whether it could.
void RunListEditor(FileList& list, const std::function<bool(const FileList&)>& save);

}  // namespace qov::filelist
