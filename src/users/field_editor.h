// The one-line field editor of the sysop tools.
//
// A field is a fixed-size character array of N bytes holding a text of at
// most N characters, NUL-terminated when shorter. Edit starts at the cursor
// (just behind a prompt), offers insert and overwrite mode, cursor and word
// movement and deletions, and ends with RETURN (accept) or Esc (cancel: the
// field's first character becomes 27). Keys come from ReadKey.
//
// The editing rules live in FieldEditor, which does no I/O, so they are
// tested by table; Edit draws its state on the local screen model (the
// current window at its cursor) or on a plain scrolling console line (text,
// blanks and backspaces through ConsoleWrite).
#pragma once

#include <functional>
#include <span>
#include <string>

namespace qov::users {

// Where the field is drawn.
enum class EditSurface {
  Screen,   // the current window of the screen model, from its cursor
  Console,  // the console output, from where the last write left off
};

// The key rules in force.
enum class EditKeys {
  Field,        // the user and message tools: ^W ^X Home/End, ^A ^F words, ^T; Esc cancels
  Description,  // the file list editor: ^A ^F Home/End; Esc keeps the text
};

struct EditOptions {
  bool masked = false;                  // each character drawn as "*"
  EditSurface surface = EditSurface::Screen;
  EditKeys keys = EditKeys::Field;
  bool cursorAtStart = false;           // start on the first character, not behind the last
  std::function<void(bool insert)> onModeChange;  // called at start and on every ^V
  bool* typed = nullptr;                // set when a character was typed into the field
};

// Edits the field in place; true when RETURN ended it, false for Esc.
bool Edit(std::span<char> field, bool masked);
bool Edit(std::span<char> field, const EditOptions& options);

// The editing state and its key rules, without drawing or reading.
class FieldEditor {
 public:
  FieldEditor(std::string text, std::size_t size, const EditOptions& options);

  enum class Outcome { Continue, Accepted, Cancelled };
  // Feeds one key: a byte, or an extended key's scan code with extended set.
  Outcome Key(int key, bool extended);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool insert() const { return insert_; }
  bool untouched() const { return untouched_; }
  // True when the last key changed the text or the mode.
  bool textChanged() const { return textChanged_; }
  bool modeChanged() const { return modeChanged_; }

 private:
  void InsertChar(char c);
  void WordLeft();
  void WordRight();
  void DeleteWord();

  std::string text_;
  std::size_t size_;
  EditKeys keys_;
  std::size_t cursor_ = 0;
  bool insert_ = true;
  bool untouched_ = true;
  bool textChanged_ = false;
  bool modeChanged_ = false;
};

}  // namespace qov::users
