/*
 * Shows the list on the local screen and turns keys into moves, edits, searches and removals until
 * the sysop quits. Run reads one key at a time: extended keys move the cursor or the menu
 * highlight, while Enter and the menu letters go through RunItem to a command. Commands share
 * state_, whose current entry indexes the shown entries, and change the list in place. Nothing
 * reaches the disk before Quit, which calls save_ if the list has changed and the sysop agrees.
 */
#include "filelist/list_editor.h"

#include <array>
#include <cstring>

#include "filelist/colour_screen.h"
#include "filelist/editor_screen.h"
#include "filelist/list_navigation.h"
#include "filelist/list_search.h"
#include "filelist/menu_bar.h"
#include "filelist/program_end.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "users/field_editor.h"

namespace qov::filelist {

namespace pf = qov::platform;

namespace {

// The order must match kMenu, because state_.menuItem picks the text there and the command here.
enum Item : std::size_t { kEdit, kFind, kNext, kRemove, kColour, kTag, kQuit };

// The letter is also the key that runs the item, so it must differ from the others. The last text
// is the help DrawMenu shows while the item is highlighted.
constexpr std::array<MenuItem, 7> kMenu{{
    {'E', "dit", "Edit Description"},
    {'F', "ind", "Find Name"},
    {'N', "ext", "Find next name"},
    {'R', "emove", "Remove from list"},
    {'C', "olour", "Change colours"},
    {'T', "agNew", "Tag files as new"},
    {'Q', "uit", "Leave Program"},
}};

// The length of a padded name, 8 + 1 + 3. It may not exceed kDescriptionLength, the size of the
// buffer in EditText.
constexpr std::size_t kSearchLength = 12;

// Holds the list and the save function by reference, so both must outlive it. While entries are
// shown, state_.current has to stay below count(), since it is passed to Shown unchecked.
class ListEditor {
 public:
  ListEditor(FileList& list, const std::function<bool(const FileList&)>& save)
      : list_(list), save_(save) {}

  [[noreturn]] void Run();

 private:
  std::size_t count() const { return list_.displayCount(); }
  void DrawMenu();
  void DrawPageAndCursor();
  void MoveTo(std::size_t index);
  void RunItem(std::size_t item);
  void EditDescription();
  // Edits a text in the current window at its cursor with the description
  // rules; the mode is shown on the status line.
  std::string EditText(const std::string& text, std::size_t size);
  void Find();
  void Search(std::size_t start);
  void RemoveCurrent();
  void TagCurrent();
  [[noreturn]] void Quit();

  FileList& list_;
  const std::function<bool(const FileList&)>& save_;
  EditorScreen screen_;
  EditorState state_;
};

void ListEditor::Run() {
  screen_.Open(list_.colours);
  DrawPageAndCursor();
  for (;;) {
    // Drawn anew for every key, as the last one may have moved the highlight or changed the total.
    DrawMenu();
    pf::KeyEvent event = pf::ReadKeyEvent(true);
    int key = event.code;
    if (event.extended) {
      const std::size_t n = kMenu.size();
      switch (key) {
        case pf::kDown: MoveTo(NextEntry(state_.current, count())); break;
        case pf::kUp: MoveTo(PreviousEntry(state_.current, count())); break;
        case pf::kPgDn: MoveTo(NextPage(state_.current, count())); break;
        case pf::kPgUp: MoveTo(PreviousPage(state_.current)); break;
        case pf::kHome: MoveTo(0); break;
        case pf::kEnd: MoveTo(LastEntry(count())); break;
        // Adding n - 1 steps left without taking an unsigned index below zero: from item 0, (0 + 7
        // - 1) % 7 gives 6, the last item.
        case pf::kLeft: state_.menuItem = (state_.menuItem + n - 1) % n; break;
        case pf::kRight: state_.menuItem = (state_.menuItem + 1) % n; break;
        default: break;
      }
      continue;
    }
    if (key == 13) {
      RunItem(state_.menuItem);
      continue;
    }
    int item = MenuItemOfKey(kMenu, key);
    if (item < 0) continue;
    state_.menuItem = static_cast<std::size_t>(item);
    // The highlight must move before the command runs, since a command may hold the screen for a
    // long time, and Quit does not come back.
    DrawMenu();
    RunItem(state_.menuItem);
  }
}

void ListEditor::DrawMenu() {
  pf::SelectWindow(screen_.status);
  DrawMenuBar(kMenu, [this](std::size_t i) { return i == state_.menuItem; });
  screen_.DrawStatusLine(kMenu[state_.menuItem].help);
  std::string total = std::to_string(count());
  // Right-aligns totals below 1000, so 7 is shown as "  7".
  if (total.size() < 3) total.insert(0, 3 - total.size(), ' ');
  screen_.PutStatusText(kTotalColumn, "Total Files : " + total);
}

void ListEditor::DrawPageAndCursor() {
  screen_.DrawPage(list_, PageOf(state_.current));
  screen_.DrawCursor(list_, state_.current, true);
}

// Redraws as little as it can: nothing for the same entry, two rows within a page, the whole page
// otherwise. current is set first because DrawPageAndCursor takes both page and cursor from it.
void ListEditor::MoveTo(std::size_t index) {
  if (index == state_.current) return;
  std::size_t old = state_.current;
  state_.current = index;
  if (PageOf(old) != PageOf(index)) {
    DrawPageAndCursor();
    return;
  }
  screen_.DrawCursor(list_, old, false);
  screen_.DrawCursor(list_, index, true);
}

void ListEditor::RunItem(std::size_t item) {
  switch (item) {
    case kEdit: EditDescription(); break;
    case kFind: Find(); break;
    case kNext:
      // The search goes on from the cursor, not from the last match, so moving in between shifts
      // where it starts. On the last entry the start equals count().
      if (state_.canContinue) Search(state_.current + 1);
      break;
    case kRemove: RemoveCurrent(); break;
    case kColour:
      RunColourScreen(screen_, list_);
      DrawPageAndCursor();
      break;
    case kTag: TagCurrent(); break;
    case kQuit: Quit();
  }
}

// The caller selects the window, colour and cursor position beforehand. size must be at most
// kDescriptionLength; longer text is cut to it.
std::string ListEditor::EditText(const std::string& text, std::size_t size) {
  std::array<char, kDescriptionLength> field{};
  std::memcpy(field.data(), text.data(), std::min(text.size(), size));
  users::EditOptions options;
  options.keys = users::EditKeys::Description;
  options.cursorAtStart = true;
  options.onModeChange = [this](bool insert) {
    screen_.PutStatusText(kInsertModeColumn, insert ? "Insert   " : "Overwrite");
  };
  users::Edit(std::span<char>(field.data(), size), options);
  pf::ShowCursor(false);
  // A full field has no closing zero, so the length is bounded by size. Shorter text ends at the
  // zeros the array was filled with.
  return std::string(field.data(), ::strnlen(field.data(), size));
}

void ListEditor::EditDescription() {
  if (count() == 0) return;
  screen_.ClearStatusFrom(kEditClearColumn);
  screen_.PutStatusText(kEditModeColumn, "Edit Mode :");
  // Stays valid through the edit, as nothing adds or removes entries meanwhile.
  FileListEntry& entry = list_.Shown(state_.current);
  pf::SelectWindow(screen_.description);
  pf::SetTextAttr(pf::Attribute(list_.colours.slots[kDescriptionSlot].fore,
                                list_.colours.slots[kDescriptionSlot].back));
  // The row within the page: with 20 rows, for example, entry 23 would be on row 3.
  pf::GotoXY(1, static_cast<int>(state_.current % kPageRows));
  std::string edited = EditText(entry.description, kDescriptionLength);
  // Leaving the text as it was sets neither the new mark nor the changed mark.
  if (edited != entry.description) {
    entry.description = edited;
    entry.isNew = true;
    list_.changed = true;
    screen_.DrawSizeCell(list_, state_.current);
  }
  screen_.ClearStatusFrom(kEditClearColumn);
}

void ListEditor::Find() {
  screen_.ClearStatusFrom(kEditClearColumn);
  screen_.OpenDialog(22, 3, 59, 5);
  static constexpr char kPrompt[] = " Enter Name to find : ";
  pf::PutTextAt(0, 0, kPrompt, StatusAttr());
  pf::SetTextAttr(StatusAttr());
  // sizeof counts the closing zero, so one less is the column right behind the prompt.
  pf::GotoXY(static_cast<int>(sizeof kPrompt - 1), 0);
  state_.searchText = EditText(state_.searchText, kSearchLength);
  // Closed before searching, because a failed Search opens a dialog of its own.
  screen_.CloseDialog();
  Search(0);
}

// A failed search leaves the cursor where it is and blocks Next until a later Find succeeds.
void ListEditor::Search(std::size_t start) {
  std::optional<std::size_t> found = FindEntry(list_, start, state_.searchText);
  if (found) {
    MoveTo(*found);
    state_.canContinue = true;
    return;
  }
  state_.canContinue = false;
  screen_.OpenDialog(22, 3, 59, 5);
  pf::ShowCursor(false);
  pf::PutTextAt(0, 0, "         No Match found.", StatusAttr());
  // The message and the bell must be pushed out before the pause, or they could appear only after
  // it.
  pf::Refresh();
  pf::ConsolePut('\a');
  pf::ConsoleFlush();
  pf::SleepMs(1000);
  screen_.CloseDialog();
}

void ListEditor::RemoveCurrent() {
  if (count() == 0) return;
  list_.Remove(state_.current);
  // After the last of five entries is removed, current is 4 but count() is 4 too, so the cursor
  // steps back. Elsewhere the next entry moves up under it.
  if (state_.current >= count()) state_.current = LastEntry(count());
  DrawPageAndCursor();
}

void ListEditor::TagCurrent() {
  if (count() == 0) return;
  list_.ToggleNew(state_.current);
  screen_.DrawSizeCell(list_, state_.current);
}

// Only Y or y saves; any other key, extended ones included, leaves without writing. A failed save
// ends the program with an error code and does not return to the editor.
void ListEditor::Quit() {
  screen_.OpenDialog(22, 10, 61, 12);
  pf::ShowCursor(false);
  if (list_.changed) {
    pf::PutTextAt(0, 0, " Do you want to save new file? Y/N ", StatusAttr());
    pf::KeyEvent key = pf::ReadKeyEvent(true);
    if (!key.extended && (key.code == 'Y' || key.code == 'y')) {
      pf::SetTextAttr(StatusAttr());
      pf::GotoXY(0, 0);
      pf::ClearToEndOfLine();
      pf::PutTextAt(0, 0, "Please wait. Saving data to disk.", StatusAttr());
      pf::Refresh();
      if (!save_(list_)) EndProgram("Error saving file", pf::kExitFailed);
    }
  } else {
    pf::PutTextAt(0, 0, "  No Changes Made to File List", StatusAttr());
    pf::Refresh();
    pf::SleepMs(1000);
  }
  EndProgram();
}

}  // namespace

// Does not return: Run loops until Quit ends the program, so a caller must do its other work
// beforehand or in save.
void RunListEditor(FileList& list, const std::function<bool(const FileList&)>& save) {
  ListEditor editor(list, save);
  editor.Run();
}

}  // namespace qov::filelist
