// The field line editor: key rules in FieldEditor, drawing in Edit.
//
// Keys are first turned into actions (each key style has its own map),
// then the action is carried out on the text. Drawing only ever repaints
// the whole text from the start position, blanking what a shorter text left
// behind, and puts the cursor at the start plus the cursor index.
#include "users/field_editor.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"

namespace qov::users {
namespace {

namespace pf = qov::platform;

// Edits one line of text held in a fixed-size array. Edit copies the array into a FieldEditor,
// then loops: it reads a key, feeds it to the editor, and has FieldView repaint if the text
// changed or just move the cursor if not. The editor owns text, cursor and mode; the view
// remembers only where it started and how much it drew. The array is written once, after RETURN or
// Esc, and keeps the old text until then.
enum class Action {
  None, Char, Left, Right, Start, End, WordLeft, WordRight, DeleteChar, Backspace,
  DeleteWord, DeleteAll, DeleteToEnd, ToggleInsert, Accept, Cancel,
};

// A control key's byte is its capital letter less 64: 'S' is 83, so ^S is 19. It is constexpr so
// that it can serve as a case label.
constexpr int Ctrl(char letter) { return letter - '@'; }

// Scan codes overlap the plain characters (75 is Left here but "K" as a byte), so extended keys
// need a map of their own. Both key styles share it.
Action ExtendedAction(int scan, EditKeys keys) {
  switch (scan) {
    case pf::kHome: return Action::Start;
    case pf::kEnd: return Action::End;
    case pf::kLeft: return Action::Left;
    case pf::kRight: return Action::Right;
    case pf::kIns: return Action::ToggleInsert;
    case pf::kDel: return Action::DeleteChar;
    case pf::kCtrlLeft: return Action::WordLeft;
    case pf::kCtrlRight: return Action::WordRight;
    case pf::kCtrlEnd: return Action::DeleteToEnd;
    default: (void)keys; return Action::None;
  }
}

// Printable ASCII is settled first; what remains are control bytes, some of which depend on the
// key style: ^A is a word left in a Field but Home in a Description.
Action ByteAction(int key, EditKeys keys) {
  if (key >= 32 && key <= 126) return Action::Char;
  bool field = keys == EditKeys::Field;
  switch (key) {
    case 8: return Action::Backspace;
    case 13: return Action::Accept;
    case 27: return Action::Cancel;
    case Ctrl('S'): return Action::Left;
    case Ctrl('D'): return Action::Right;
    case Ctrl('G'): return Action::DeleteChar;
    case Ctrl('Y'): return Action::DeleteAll;
    case Ctrl('V'): return Action::ToggleInsert;
    case Ctrl('A'): return field ? Action::WordLeft : Action::Start;
    case Ctrl('F'): return field ? Action::WordRight : Action::End;
    case Ctrl('W'): return field ? Action::Start : Action::None;
    case Ctrl('X'): return field ? Action::End : Action::None;
    case Ctrl('T'): return field ? Action::DeleteWord : Action::None;
    default: return Action::None;
  }
}

// Words are runs of letters and digits.
bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

FieldEditor::FieldEditor(std::string text, std::size_t size, const EditOptions& options)
    : text_(std::move(text)), size_(size), keys_(options.keys) {
  // From here on the text is never longer than size_, which InsertChar relies on.
  if (text_.size() > size_) text_.resize(size_);
  cursor_ = options.cursorAtStart ? 0 : text_.size();
}

// Carries out one key and records what it changed. The change flags compare before and after, so
// overwriting "A" with "A" moves the cursor but reports no text change, and Edit then skips the
// repaint.
FieldEditor::Outcome FieldEditor::Key(int key, bool extended) {
  const std::string before = text_;
  const bool insertBefore = insert_;
  if (untouched_) {
    // The old text goes before the action runs: "X" on an untouched "JOHN SMITH" leaves "X", and
    // ^S leaves nothing. After Backspace a Field still counts as untouched, so the next typed
    // character replaces everything.
    bool keeps = extended || key == 13 || key == 27 || key == 8;
    if (!keeps) {
      text_.clear();
      cursor_ = 0;
    }
    // An edited description is touched by any first key; a field is not by
    // Backspace, RETURN or Esc.
    if (!keeps || extended || keys_ == EditKeys::Description) untouched_ = false;
  }
  Action action = extended ? ExtendedAction(key, keys_) : ByteAction(key, keys_);
  Outcome outcome = Outcome::Continue;
  // Taken after the possible clearing above, so Right and End stop at the end of the text as it is
  // now.
  const std::size_t len = text_.size();
  switch (action) {
    case Action::None: break;
    case Action::Char: InsertChar(static_cast<char>(key)); break;
    case Action::Left: if (cursor_ > 0) --cursor_; break;
    case Action::Right: if (cursor_ < len) ++cursor_; break;
    case Action::Start: cursor_ = 0; break;
    case Action::End: cursor_ = len; break;
    case Action::WordLeft: WordLeft(); break;
    case Action::WordRight: WordRight(); break;
    case Action::DeleteChar: if (cursor_ < len) text_.erase(cursor_, 1); break;
    case Action::Backspace:
      if (cursor_ > 0) text_.erase(--cursor_, 1);
      break;
    case Action::DeleteWord: DeleteWord(); break;
    case Action::DeleteAll: text_.clear(); cursor_ = 0; break;
    case Action::DeleteToEnd: text_.erase(cursor_); break;
    case Action::ToggleInsert: insert_ = !insert_; break;
    case Action::Accept: outcome = Outcome::Accepted; break;
    case Action::Cancel: outcome = Outcome::Cancelled; break;
  }
  // The cursor may stand one past the last character but no further; erase throws for a position
  // beyond the end.
  cursor_ = std::min(cursor_, text_.size());
  textChanged_ = text_ != before;
  modeChanged_ = insert_ != insertBefore;
  return outcome;
}

void FieldEditor::InsertChar(char c) {
  if (insert_) {
    if (text_.size() >= size_) {
      // With no room at all there is no last character to drop, and pop_back on an empty string is
      // undefined.
      if (size_ == 0) return;
      text_.pop_back();  // a full field drops its last character to make room
    }
    // Dropping the last character can leave the cursor beyond the end: in a full "ABCDE" with the
    // cursor at 5, the text shrinks to "ABCD", the cursor becomes 4, and X gives "ABCDX".
    cursor_ = std::min(cursor_, text_.size());
    text_.insert(cursor_, 1, c);
    ++cursor_;
  } else if (cursor_ < text_.size()) {
    text_[cursor_++] = c;
  } else if (text_.size() < size_) {
    text_ += c;
    ++cursor_;
  }
}

void FieldEditor::WordLeft() {
  if (cursor_ == 0) return;
  // Starting one to the left makes a cursor already on a word's first letter go to the word
  // before: in "JOHN SMITH" 10 leads to 5, and 5 leads to 0.
  std::size_t i = cursor_ - 1;
  while (i > 0 && !IsWordChar(text_[i])) --i;
  while (i > 0 && IsWordChar(text_[i - 1])) --i;
  cursor_ = i;
}

void FieldEditor::WordRight() {
  const std::size_t len = text_.size();
  if (cursor_ >= len) return;
  std::size_t i = cursor_ + 1;
  while (i < len && IsWordChar(text_[i])) ++i;
  while (i < len && !IsWordChar(text_[i])) ++i;
  cursor_ = i;
}

void FieldEditor::DeleteWord() {
  const std::size_t len = text_.size();
  // Starts on the cursor itself, so only the rest of the word goes, with the separators behind it:
  // ^T at 2 in "JOHN SMITH" leaves "JOSMITH". On a separator only the separators go.
  std::size_t j = cursor_;
  while (j < len && IsWordChar(text_[j])) ++j;
  while (j < len && !IsWordChar(text_[j])) ++j;
  text_.erase(cursor_, j - cursor_);
}

namespace {

// Draws the field where the editor was started.
class FieldView {
 public:
  FieldView(const EditOptions& options) : options_(options) {
    if (options.surface == EditSurface::Screen) {
      column_ = pf::WhereX();
      row_ = pf::WhereY();
      attr_ = pf::TextAttr();
      pf::ShowCursor(true);
    }
  }

  // Repaints the text, blanking what an earlier, longer text left.
  void Draw(const std::string& text, std::size_t cursor) {
    std::string shown = options_.masked ? std::string(text.size(), '*') : text;
    // Going from ten characters to nine needs one blank to wipe the old last one.
    std::size_t blanks = drawn_ > shown.size() ? drawn_ - shown.size() : 0;
    if (options_.surface == EditSurface::Screen) {
      pf::PutTextAt(column_, row_, shown + std::string(blanks, ' '), attr_);
      if (options_.keys == EditKeys::Description) {
        pf::GotoXY(column_ + static_cast<int>(shown.size()), row_);
        pf::ClearToEndOfLine();
      }
    } else {
      // A backspace moves the console cursor without erasing, so at_ of them lead back to the
      // start. Deleting the "I" of "JOHN SMITH" writes 8 backspaces, "JOHN SMTH" and a blank; at_
      // is then 10, and Place steps back 3 to reach 7.
      std::string out(at_, '\b');
      out += platform::InertText(shown) + std::string(blanks, ' ');
      at_ = shown.size() + blanks;
      pf::ConsoleWrite(out);
    }
    drawn_ = shown.size();
    Place(text, cursor);
  }

  // Puts the cursor on the character at the index.
  void Place(const std::string& text, std::size_t cursor) {
    if (options_.surface == EditSurface::Screen) {
      pf::GotoXY(column_ + static_cast<int>(cursor), row_);
      return;
    }
    std::string out;
    // On a plain console line the way right is to write the characters passed over again, masked
    // if need be, so nothing visible changes.
    if (cursor < at_) {
      out.assign(at_ - cursor, '\b');
    } else if (cursor > at_) {
      out = options_.masked ? std::string(cursor - at_, '*')
                            : platform::InertText(text.substr(at_, cursor - at_));
    }
    at_ = cursor;
    pf::ConsoleWrite(out);
  }

  void Mode(bool insert) {
    if (options_.surface == EditSurface::Screen) {
      pf::SetCursorShape(insert ? pf::CursorShape::Tall : pf::CursorShape::Normal);
    }
    if (options_.onModeChange) options_.onModeChange(insert);
  }

 private:
  // Held by reference: the options must outlive the view.
  const EditOptions& options_;
  int column_ = 0, row_ = 0;
  unsigned char attr_ = pf::kGreyOnBlack;
  std::size_t drawn_ = 0;  // characters on the screen from the start position
  std::size_t at_ = 0;     // the console cursor's offset from the start
};

// Fills the rest with NULs, so no old text stays behind a shorter one. A text as long as the field
// gets no terminator.
void Store(std::span<char> field, const std::string& text) {
  std::size_t n = std::min(text.size(), field.size());
  std::memcpy(field.data(), text.data(), n);
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), '\0');
}

}  // namespace

bool Edit(std::span<char> field, bool masked) {
  EditOptions options;
  options.masked = masked;
  return Edit(field, options);
}

bool Edit(std::span<char> field, const EditOptions& options) {
  std::string text(field.data(), ::strnlen(field.data(), field.size()));
  FieldEditor editor(text, field.size(), options);
  FieldView view(options);
  view.Mode(editor.insert());
  view.Draw(editor.text(), editor.cursor());
  for (;;) {
    pf::KeyEvent key = pf::ReadKeyEvent(true);
    FieldEditor::Outcome outcome = editor.Key(key.code, key.extended);
    // Only ever set here, so the caller chooses the starting value.
    if (options.typed && !key.extended && key.code >= 32 && key.code != 127) *options.typed = true;
    if (editor.modeChanged()) view.Mode(editor.insert());
    if (editor.textChanged()) {
      view.Draw(editor.text(), editor.cursor());
    } else {
      view.Place(editor.text(), editor.cursor());
    }
    if (outcome == FieldEditor::Outcome::Continue) continue;
    // Stored after Esc as well: a cancelled Field holds the edited text with its first character
    // replaced by 27, not the text it had before.
    Store(field, editor.text());
    if (outcome == FieldEditor::Outcome::Accepted) return true;
    if (options.keys == EditKeys::Field && !field.empty()) field[0] = 27;
    return false;
  }
}

}  // namespace qov::users
