// The colour screen: the sysop picks the foreground and background of the
// list's name, size and description colours on an example line, and accepts
// (Q) or abandons (Esc) the choice.
#pragma once

#include "filelist/colour_choice.h"
#include "filelist/editor_screen.h"
#include "filelist/file_list.h"

namespace qov::filelist {

// Runs the colour screen over the editor and puts the editor's status
// title back. Q makes the choice the list's colours and sets the changed
// mark; Esc leaves both as they were. The caller redraws the page.
void RunColourScreen(EditorScreen& screen, FileList& list);

}  // namespace qov::filelist
