// K, R, P, S, F, T and E: the commands that change or remove the message
// shown, and the run of the external editor.
#include "messages/message_commands.h"

#include "messages/browser_screen.h"
#include "messages/editor.h"
#include "messages/text_util.h"
#include "messages/validation.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace qov::messages {

namespace pf = qov::platform;

Move KillMessage(Tool& tool) {
  BrowserState& b = tool.browser;
  auto nextMessage = [&] {
    return tool.purgeConfirm() ? Move::To(static_cast<std::int64_t>(b.number) + 1, Direction::Forward)
                               : Move::Stay();
  };
  if (!IndexWritable(tool)) return nextMessage();
  if (Ask(tool, " Are you sure you wish to Kill the message? Y/N : ", 'Y') != BoxAnswer::Yes) {
    // Changes made to this header are dropped.
    b.changed = false;
    if (std::optional<HeaderRecord> stored = b.index.ReadAt(b.offset)) b.Take(*stored);
    ShowHeader(tool);
    return nextMessage();
  }
  std::string text = TextFilePath(tool.dirs, b.current.textNumber);
  // Under the area's lock: callers post and mark messages meanwhile, so the
  // count and the record's place are taken as they are now.
  pf::FileLock lock = LockArea(tool.dirs);
  bool present = lock && b.index.Refresh();
  if (present) {
    std::optional<HeaderRecord> at = b.index.ReadAt(b.offset);
    if (!at || at->textNumber != b.current.textNumber) {
      std::optional<std::uint64_t> found = FindHeaderOffset(b.index, b.current.textNumber);
      present = found.has_value();
      if (found) b.offset = *found;
    }
  }
  bool only = b.index.Count() == 1;
  // The header goes first; its text only once no record points at it.
  bool removed = present && (only ? b.index.Empty() : b.index.RemoveIndexSlot(b.offset));
  // Callers wait for the lock: it is never held while the sysop reads a
  // notice.
  lock.Release();
  if (!removed) {
    // A full disk or a read-only index: the message stays, and the sysop
    // knows it.
    FailureNotice(tool, "Unable to remove the message. Press any key.",
                  FailureDetail(tool, b.index.path(), "cannot be rewritten", b.index.error()));
    return nextMessage();
  }
  b.changed = false;
  // A text that cannot be erased only takes room: no header uses it now,
  // and the next date purge clears it.
  (void)pf::EraseFile(text);
  // The killed message leaves the screen at once, so whatever comes next
  // (another message, the end-of-list question) shows over what is stored.
  ClearMessage(tool);
  if (only) return Move::Leave();
  ShowTotal(tool);
  if (b.direction == Direction::Forward) return Move::To(b.number, Direction::Forward);
  return Move::To(static_cast<std::int64_t>(b.number) - 1, Direction::Backward);
}

void ToggleReceived(Tool& tool) {
  HeaderRecord& h = tool.browser.current;
  if (h.to == "ALL" || !IndexWritable(tool)) return;
  h.received = !h.received;
  ShowHeaderRow(tool, 0);
  tool.browser.changed = true;
}

void TogglePrivate(Tool& tool) {
  if (!IndexWritable(tool)) return;
  HeaderRecord& h = tool.browser.current;
  if (!tool.browser.privateAllowed && !h.isPrivate) {
    Notice(tool, "Private Messages not allowed. Press any key.");
    return;
  }
  if (h.to != "ALL") h.isPrivate = !h.isPrivate;
  ShowHeaderRow(tool, 0);
  tool.browser.changed = true;
}

void EditSubject(Tool& tool) {
  if (!IndexWritable(tool)) return;
  HeaderRecord& h = tool.browser.current;
  if (!InputBox(tool, "Edit Subject Heading", "Subject : ", h.subject, kHeaderTextLength)) return;
  ShowHeaderRow(tool, 3);
  tool.browser.changed = true;
}

void EditFrom(Tool& tool) {
  if (!IndexWritable(tool)) return;
  HeaderRecord& h = tool.browser.current;
  std::string name = h.from.empty() ? tool.settings.sysop : h.from;
  if (!InputBox(tool, "Edit Message Source", "From : ", name, kHeaderTextLength)) return;
  name = NormaliseName(tool, name);
  // A name that fails its checks never enters the copy, so no later command
  // can carry it into the index.
  if (!CheckAddressee(tool, name)) return;
  h.from = name;
  ShowHeaderRow(tool, 1);
  tool.browser.changed = true;
}

void EditTo(Tool& tool) {
  if (!IndexWritable(tool)) return;
  HeaderRecord& h = tool.browser.current;
  std::string name = h.to;
  if (!EditAddressee(tool, name)) return;
  h.to = name;
  ShowHeaderRow(tool, 2);
  tool.browser.changed = true;
}

Move EditText(Tool& tool) {
  BrowserState& b = tool.browser;
  WriteBack(tool);
  if (!EditorExists(tool)) {
    Notice(tool, "Editor not found. Press any key.");
    pf::ShowCursor(false);
    return Move::Stay();
  }
  RunEditorOnText(tool, b.current.textNumber);
  ShowText(tool);
  pf::ShowCursor(false);
  b.showAgain = true;
  return Move::Stay();
}

}  // namespace qov::messages
