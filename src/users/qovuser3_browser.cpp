#include "users/qovuser3_browser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

#include "platform/ascii.h"
#include "platform/file_lock.h"
#include "platform/key_decoder.h"
#include "platform/program_exit.h"
#include "runtime/caller_input.h"
#include "users/field_editor.h"
#include "users/qovuser3_console.h"
#include "users/qovuser3_record_line.h"
#include "users/qovuser3_rewrite.h"
#include "users/user_file_writes.h"
#include "users/user_record.h"

namespace qov::users {
namespace {

constexpr std::string_view kCommandLine =
    "(S)rch (B)ck (N)xt (K)ill (U)sr (P)swd (V)al (A)nsi (H)ot (X)prt (E)dtr (Q)uit";

enum class Direction { Forward, Backward };

// A command as the two input modes deliver it.
enum class Command {
  None, Return, Next, Back, First, Last, Search, Kill, EditName, EditPassword,
  Level, Ansi, HotKeys, Expert, Editor, Quit,
};

Command LetterCommand(char c) {
  switch (c) {
    case '\r': return Command::Return;
    case 'N': return Command::Next;
    case 'B': return Command::Back;
    case 'S': return Command::Search;
    case 'K': return Command::Kill;
    case 'U': return Command::EditName;
    case 'P': return Command::EditPassword;
    case 'V': return Command::Level;
    case 'A': return Command::Ansi;
    case 'H': return Command::HotKeys;
    case 'X': return Command::Expert;
    case 'E': return Command::Editor;
    case 'Q': return Command::Quit;
    default: return Command::None;
  }
}

Command KeyCommand(const platform::KeyEvent& key) {
  if (key.extended) {
    switch (key.code) {
      case platform::kRight: return Command::Next;
      case platform::kLeft: return Command::Back;
      case platform::kHome: return Command::First;
      case platform::kEnd: return Command::Last;
      default: return Command::None;
    }
  }
  return LetterCommand(platform::AsciiUpper(std::string(1, static_cast<char>(key.code)))[0]);
}

// A name passes when it is at least two words: a blank inside, none at the end.
bool TwoWords(const std::string& name) {
  return name.find(' ') != std::string::npos && name.back() != ' ';
}

// Edits a text field of the given size in place on the console line; false
// (text unchanged) when the sysop left with Esc.
bool EditText(std::string& text, std::size_t size, bool masked) {
  std::array<char, kNameSize> field{};
  std::span<char> view(field.data(), size);
  std::copy_n(text.begin(), std::min(text.size(), size), view.begin());
  EditOptions options;
  options.masked = masked;
  options.surface = EditSurface::Console;
  options.keys = EditKeys::Field;
  if (!Edit(view, options)) return false;
  text.assign(view.data(), ::strnlen(view.data(), size));
  return true;
}

class Browser {
 public:
  Browser(std::string path, const BrowseOptions& options)
      : path_(std::move(path)), lineCommands_(options.lineCommands),
        searchText_(options.startName), followUp_(options.followUp) {}

  [[noreturn]] void Run(bool startAtName) {
    Reopen();
    if (startAtName) index_ = Find().value_or(LastIndex());
    Load();
    for (;;) {
      Show();
      Act(ReadCommand());
    }
  }

 private:
  void Reopen() {
    file_ = UserFile::Open(path_);
    if (!file_) platform::ExitProgram(0);
  }

  // A removal by another program (a purge from cron) renames a new file
  // over the one held open: the browser goes on in the new one.
  void FollowRename() {
    if (!platform::StillNamedBy(file_->file(), path_)) Reopen();
  }

  std::uint64_t Size() {
    auto size = file_->file().Size();
    return size ? *size : 0;
  }

  std::uint64_t LastIndex() {
    std::uint64_t count = file_->Count();
    return count > 0 ? count - 1 : 0;
  }

  // Reads the record at index_; a short read ends the program.
  void Load() {
    FollowRename();
    if (!file_->SeekRecord(index_) || !file_->Next(record_)) platform::ExitProgram(0);
    shown_ = record_;
  }

  // Only what the sysop changed goes back, into the record as it stands
  // now: the front door may have written the last call meanwhile, or a
  // purge moved the record. A record left unchanged is not written at all.
  void WriteBack() {
    std::uint64_t at = index_;
    UpdateOutcome outcome = WriteBackEdits(path_, shown_, record_, index_, &at);
    if (outcome == UpdateOutcome::Written) index_ = at;
    if (outcome == UpdateOutcome::Written || outcome == UpdateOutcome::Unchanged) return;
    Say(std::string(kClearLine) +
        (outcome == UpdateOutcome::NotFound ? ConsoleSafe(shown_.name) + " is no longer in " + path_
                                            : "Unable to write " + path_) +
        ". Press any key.");
    WaitAnyKey();
  }

  void Show() {
    Say(std::string(kClearLine) + RecordLine(record_) + "\r\n" + std::string(kCommandLine));
  }

  Command ReadCommand() {
    if (!lineCommands_) return KeyCommand(platform::ReadKeyEvent(true));
    // A line of at most one character; an empty line shows the record again.
    std::string line = runtime::ReadLine(1);
    if (line.empty()) return Command::None;
    return LetterCommand(platform::AsciiUpper(line)[0]);
  }

  void Act(Command command) {
    switch (command) {
      case Command::Return: Leave(direction_); break;
      case Command::Next: Leave(Direction::Forward); break;
      case Command::Back: Leave(Direction::Backward); break;
      case Command::First:
      case Command::Last:
        WriteBack();
        FollowRename();
        direction_ = command == Command::First ? Direction::Forward : Direction::Backward;
        index_ = command == Command::First ? 0 : LastIndex();
        Load();
        break;
      case Command::Search: Search(); break;
      case Command::Kill: Kill(); break;
      case Command::EditName: EditName(); break;
      case Command::EditPassword: EditPassword(); break;
      case Command::Level: SetLevel(); break;
      case Command::Ansi: record_.ansi = !record_.ansi; break;
      case Command::HotKeys: record_.hotKeys = !record_.hotKeys; break;
      case Command::Expert: record_.expert = !record_.expert; break;
      case Command::Editor:
        record_.editor = record_.editor >= 3 ? 0 : static_cast<std::uint8_t>(record_.editor + 1);
        break;
      case Command::Quit:
        WriteBack();
        file_.reset();
        Say("\r\n");
        platform::ExitProgram(0);
      case Command::None: break;
    }
  }

  // Writes the record back and moves one record; at either end of the file
  // the direction turns and the end record is shown again.
  void Leave(Direction direction) {
    WriteBack();
    FollowRename();
    direction_ = direction;
    if (direction == Direction::Backward) {
      if (index_ == 0) {
        Say("\r\nNo earlier entries!\r\n");
        direction_ = Direction::Forward;
      } else {
        --index_;
      }
    } else if ((index_ + 1) * kUserRecordSize >= Size()) {
      Say("\r\nNo more entries!\r\n");
      direction_ = Direction::Backward;
    } else {
      ++index_;
    }
    Load();
  }

  // The index of the first record whose name holds the search text.
  std::optional<std::uint64_t> Find() {
    FollowRename();
    if (!file_->FindByName("*" + searchText_ + "*")) return std::nullopt;
    auto pos = file_->file().Position();
    if (!pos || *pos < kUserRecordSize) return std::nullopt;
    return *pos / kUserRecordSize - 1;
  }

  void Search() {
    Say(std::string(kClearLine) + "Enter name to find : " + platform::AsciiUpper(searchText_));
    searchText_ = platform::AsciiUpper(runtime::ReadLine(kNameSize));
    std::optional<std::uint64_t> found = Find();
    if (!found) {
      Say(std::string(kClearLine) + "No matching name found. Press any key.");
      WaitAnyKey();
    }
    index_ = found ? *found : LastIndex();
    Load();
  }

  void Kill() {
    Say(std::string(kClearLine) + "Are you sure you want to Kill the user entry. Y/N ");
    if (WaitForKey("YN\r") != 'Y') return;
    file_.reset();
    // The user on display, wherever he stands now: a purge may have moved
    // him since he was read.
    std::optional<std::uint64_t> gone;
    // The name is closed to sign-ups as a purge's are, before a break can
    // end the program.
    std::vector<std::string> followLines;
    RewriteOutcome outcome = RewriteUserFile(
        path_,
        [&](std::uint64_t i, const std::uint8_t* bytes) {
          if (gone || !SameUser(bytes, shown_)) return true;
          gone = i;
          return false;
        },
        BreakDuringRewrite::Finish, [&] {
          if (followUp_) followLines = followUp_({shown_.name});
        });
    if (outcome != RewriteOutcome::Replaced) EndIfStopped();
    Reopen();
    if (outcome != RewriteOutcome::Replaced) {
      Say(std::string(kClearLine) +
          (outcome == RewriteOutcome::Unchanged ? ConsoleSafe(shown_.name) + " is no longer in " + path_
                                                : std::string("Unable to remove the user entry")) +
          ". Press any key.");
      WaitAnyKey();
      if (outcome == RewriteOutcome::Unchanged) {
        std::uint64_t count = file_->Count();
        if (count == 0) platform::ExitProgram(0);
        index_ = std::min(index_, count - 1);
        Load();
      } else {
        file_->SeekRecord(index_ + 1);  // back behind the record on display
      }
      return;
    }
    index_ = *gone;
    Say(std::string(kClearLine) + ConsoleSafe(shown_.name) + " Killed!\r\n");
    for (const std::string& line : followLines) Say(line + "\r\n");
    EndIfStopped();
    std::uint64_t count = file_->Count();
    if (count == 0) {
      Say(std::string(kClearLine) + "No more entries in USER.HST! Press any key.");
      WaitAnyKey();
      platform::ExitProgram(0);
    }
    // The record that moved into the freed place, or the new last one.
    if (index_ >= count) index_ = count - 1;
    Load();
  }

  // Esc leaves the name as it was, also a one-word name the host stored.
  void EditName() {
    const std::string before = record_.name;
    for (;;) {
      Say(std::string(kClearLine) + " Edit name : ");
      if (!EditText(record_.name, kNameSize, false)) {
        record_.name = before;
        return;
      }
      record_.name = platform::AsciiUpper(record_.name);
      if (TwoWords(record_.name)) return;
      Say(std::string(kClearLine) + "Name must be two words. Press any key.");
      WaitAnyKey();
    }
  }

  void EditPassword() {
    Say(std::string(kClearLine) + " Edit password : ");
    if (EditText(record_.password, kPasswordSize, true)) {
      record_.password = platform::AsciiUpper(record_.password);
    }
  }

  void SetLevel() {
    std::string level = std::to_string(record_.validationLevel);
    Say(std::string(kClearLine) + " Enter validation level : " + level +
        std::string(level.size(), '\b'));
    char key = WaitForKey("0123456789\r");
    if (key != '\r') record_.validationLevel = static_cast<std::uint8_t>(key - '0');
  }

  std::string path_;
  bool lineCommands_;
  std::string searchText_;
  RemovalFollowUp followUp_;
  std::optional<UserFile> file_;
  UserRecord record_;  // with the sysop's changes
  UserRecord shown_;   // as it was read
  std::uint64_t index_ = 0;
  Direction direction_ = Direction::Forward;
};

}  // namespace

void RunBrowser(const std::string& userFilePath, const BrowseOptions& options) {
  Browser browser(userFilePath, options);
  browser.Run(!options.startName.empty());
}

}  // namespace qov::users
