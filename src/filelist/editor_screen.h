// The windows of the list editor and what it draws in them.
//
// The main window (rows 0-21) frames three unframed column windows for the
// names, sizes and descriptions, each in its own list colour; the status
// window (rows 21-24) shares row 21 with it through the joints of its frame
// and carries the menu bar and the status line. A framed dialog is moved and
// sized for each question, and the colour window is opened over the bottom
// of the list for the colour screen.
#pragma once

#include <string>
#include <string_view>

#include "filelist/file_list.h"
#include "platform/screen.h"

namespace qov::filelist {

inline constexpr char kEditorStatusTitle[] =
    "\x10 Select with \x18, \x19, PgUp, PgDn, Home or End \x11";

// Columns of the status line (window coordinates of the status window).
inline constexpr int kHelpColumn = 1;
inline constexpr int kTotalColumn = 56;
inline constexpr int kEditModeColumn = 55;
inline constexpr int kInsertModeColumn = 67;
inline constexpr int kEditClearColumn = 48;

struct EditorScreen {
  platform::WindowId main = 0, status = 0, name = 0, size = 0, description = 0;
  platform::WindowId dialog = 0, colour = 0;

  // Defines and opens every window but the dialog and the colour window.
  void Open(const ListColours& colours);
  // Gives the column windows the list's colours (used by the next page).
  void SetColumnColours(const ListColours& colours);

  // Clears the columns and draws the entries of a page.
  void DrawPage(const FileList& list, std::size_t page);
  // The current entry's name cell, highlighted or in the name colour.
  void DrawCursor(const FileList& list, std::size_t index, bool on);
  // The size cell of an entry (after its new mark changed).
  void DrawSizeCell(const FileList& list, std::size_t index);

  // Moves the dialog, opens it empty and leaves it current.
  void OpenDialog(int left, int top, int right, int bottom);
  void CloseDialog();

  // The status line (line 1 of the status window): cleared, then the help
  // text.
  void DrawStatusLine(std::string_view help);
  // Text on the status line in yellow; the current window stays current.
  void PutStatusText(int column, std::string_view text);
  // Clears the status line from a column; the current window stays current.
  void ClearStatusFrom(int column);

  ListColours colours;
};

// The text of a size cell: the size in three columns, "K", and "+" when new.
std::string SizeCellText(const FileListEntry& entry);

}  // namespace qov::filelist
