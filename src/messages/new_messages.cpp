// A, M, =, J and the first message of an empty area: every new message is
// a new text file and a header appended to the index. The text is written
// before its header, so the index never points at a text that is not there.
#include <bitset>
#include <optional>

#include "messages/browser.h"
#include "messages/browser_screen.h"
#include "messages/editor.h"
#include "messages/message_commands.h"
#include "messages/posting.h"
#include "messages/text_util.h"
#include "messages/validation.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/record_fields.h"
#include "platform/system.h"
#include "platform/text_lines.h"
#include "users/user_record.h"

namespace qov::messages {
namespace {

namespace pf = qov::platform;

// The private question where it is asked; false when Esc ended it.
bool ApplyPrivateRule(Tool& tool, HeaderRecord& h) {
  if (h.to == "ALL" || !tool.browser.privateAllowed) {
    h.isPrivate = false;
    return true;
  }
  BoxAnswer a = Ask(tool, "Private Y/N? : ", h.isPrivate ? 'Y' : 'N');
  if (a == BoxAnswer::Escape) return false;
  h.isPrivate = a == BoxAnswer::Yes;
  return true;
}

// Posts the message under the area's lock (its text number chosen there);
// on a failure the sysop is told and nothing of the message is left. The
// index the browser holds sees the new header, or is opened again when a
// kill or purge put a new file in its place.
bool StoreMessage(Tool& tool, HeaderRecord& h, std::string_view text, bool ownThread) {
  MessageIndex& index = tool.browser.index;
  PostOutcome out = PostMessage(tool.dirs, h, text, ownThread);
  (void)index.Refresh();
  switch (out.failure) {
    case PostFailure::None:
      h = out.header;
      return true;
    case PostFailure::NoNumber:
      Notice(tool, "No free message number. Press any key.");
      return false;
    case PostFailure::IndexRead:
      FailureNotice(tool, "Unable to read MESSAGE.IDX. Press any key.",
                    FailureDetail(tool, out.failedPath, "cannot be read", out.error));
      return false;
    case PostFailure::Text:
      FailureNotice(tool, kTextNotice, FailureDetail(tool, out.failedPath, "cannot be written", 0));
      return false;
    case PostFailure::Lock:
    case PostFailure::Index:
      FailureNotice(tool, kIndexNotice,
                    FailureDetail(tool, out.failedPath, "cannot be written", out.error));
      ShowHeader(tool);  // the total as it is stored
      return false;
  }
  return false;
}

std::string OldText(const Tool& tool, std::uint16_t textNumber) {
  return pf::ReadWholeFile(TextFilePath(tool.dirs, textNumber)).value_or("");
}

}  // namespace

Move AnswerMessage(Tool& tool) {
  BrowserState& b = tool.browser;
  WriteBack(tool);
  if (!IndexWritable(tool)) return Move::Stay();
  if (!EditorExists(tool)) {
    Notice(tool, "Editor not found. Press any key.");
    return Move::Stay();
  }
  HeaderRecord h = b.current;
  h.to = b.current.from;
  h.from = tool.settings.sysop;
  if (!EditAddressee(tool, h.to) || !ApplyPrivateRule(tool, h)) return Move::Stay();
  h.startsThread = false;
  h.received = false;
  StampNow(h);
  std::string quoted = QuoteText(tool.settings.answer, h.to, OldText(tool, b.current.textNumber));
  if (!StoreMessage(tool, h, quoted, false)) return Move::Stay();
  RunEditorOnText(tool, h.textNumber);
  return Move::To(static_cast<std::int64_t>(b.number) + 1, Direction::Forward);
}

Move MakeMessage(Tool& tool) {
  BrowserState& b = tool.browser;
  WriteBack(tool);
  if (!IndexWritable(tool)) return Move::Stay();
  if (!EditorExists(tool)) {
    Notice(tool, "Editor not found. Press any key.");
    return Move::Stay();
  }
  HeaderRecord h;
  h.from = tool.settings.sysop;
  if (!EditAddressee(tool, h.to) ||
      !InputBox(tool, "Edit Subject Heading", "Subject : ", h.subject, kHeaderTextLength) ||
      !ApplyPrivateRule(tool, h))
    return Move::Stay();
  h.startsThread = true;
  StampNow(h);
  if (!StoreMessage(tool, h, " ", true)) return Move::Stay();
  RunEditorOnText(tool, h.textNumber);
  return Move::To(b.index.Count(), Direction::Forward);
}

Move CopyMessage(Tool& tool) {
  BrowserState& b = tool.browser;
  WriteBack(tool);
  if (!IndexWritable(tool)) return Move::Stay();
  std::string to;
  if (!EditAddressee(tool, to)) return Move::Stay();
  HeaderRecord h = b.current;
  StampNow(h);
  h.startsThread = true;
  h.received = false;
  h.to = to;
  std::string text = "(COPY OF MESSAGE TO : " + b.current.to + ")\r\n\r\n" +
                     OldText(tool, b.current.textNumber);
  if (!StoreMessage(tool, h, text, true)) return Move::Stay();
  return Move::To(b.index.Count(), Direction::Forward);
}

Move SendCopies(Tool& tool) {
  BrowserState& b = tool.browser;
  WriteBack(tool);
  if (!IndexWritable(tool)) return Move::Stay();
  std::string path = users::UserFilePath(tool.settings.hostMain);
  std::optional<users::UserFile> users =
      pf::FileExists(path) ? users::UserFile::Open(path) : std::nullopt;
  if (!users) {
    Notice(tool, "Unable to find USER.HST.");
    return Move::Stay();
  }
  const HeaderRecord noted = b.current;
  const std::uint32_t notedNumber = b.number;
  const std::uint64_t notedOffset = b.offset;
  HeaderRecord stamp;
  StampNow(stamp);
  const std::string text = OldText(tool, noted.textNumber);
  bool members = tool.multiArea && !tool.area().memberListFile.empty();
  users::UserRecord user;
  while (users->Next(user)) {
    const std::string& name = user.name;
    if (StartsWith(noted.to, name) || StartsWith(noted.from, name) ||
        StartsWith(tool.settings.sysop, name) || (members && !IsAreaMember(tool, name)))
      continue;
    BoxAnswer a = Ask(tool, "Send to " + name + " Y/N ? ", 'Y');
    if (a != BoxAnswer::Yes && a != BoxAnswer::Escape) continue;
    // Esc ends the walk; so does a copy that cannot be made, which the
    // sysop has just been told about.
    HeaderRecord h = noted;
    h.to = name;
    h.date = stamp.date;
    h.time = stamp.time;
    h.received = false;
    h.isPrivate = b.privateAllowed;
    if (a != BoxAnswer::Yes || !StoreMessage(tool, h, text, true)) {
      b.Take(noted);
      b.number = notedNumber;
      b.offset = notedOffset;
      return Move::To(notedNumber, Direction::Forward);
    }
    b.Take(h);
    b.number = b.index.Count();
    b.offset = static_cast<std::uint64_t>(b.number - 1) * kHeaderSize;
    ShowHeader(tool);
  }
  return Move::To(static_cast<std::int64_t>(b.index.Count()) + 1, Direction::Forward);
}

bool CreateFirstMessage(Tool& tool) {
  BrowserState& b = tool.browser;
  // An index that is there but could not be read is never replaced.
  std::string indexPath = IndexPath(tool.dirs.indexDirectory);
  if (pf::FileSize(indexPath).value_or(0) >= kHeaderSize && !b.index.isOpen()) return false;
  b.index.Close();
  {
    // An empty index now, so that an area the sysop cannot write to is
    // told before anything is asked; a caller may post into it meanwhile.
    pf::FileLock lock = LockArea(tool.dirs);
    MessageIndex made;
    if (!lock || (!made.Open(tool.dirs.indexDirectory) && !made.Create(tool.dirs.indexDirectory))) {
      FailureNotice(tool, kIndexNotice,
                    FailureDetail(tool, indexPath, "cannot be created", pf::LastOpenError()));
      return false;
    }
  }
  HeaderRecord h;
  h.from = tool.settings.sysop;
  h.startsThread = true;
  StampNow(h);
  if (!EditAddressee(tool, h.to) ||
      !InputBox(tool, "Edit Subject Heading", "Subject : ", h.subject, kHeaderTextLength) ||
      !ApplyPrivateRule(tool, h))
    return false;
  // Text 1, unless a text file of that number is there already.
  PostOutcome out = PostMessage(tool.dirs, h, " ", true);
  if (!out.posted()) {
    if (out.failure == PostFailure::Text)
      FailureNotice(tool, kTextNotice, FailureDetail(tool, out.failedPath, "cannot be created", 0));
    else if (out.failure == PostFailure::NoNumber)
      Notice(tool, "No free message number. Press any key.");
    else
      FailureNotice(tool, kIndexNotice, FailureDetail(tool, out.failedPath, "cannot be written", out.error));
    return false;
  }
  if (EditorExists(tool)) {
    RunEditorOnText(tool, out.header.textNumber);
  } else {
    DrawMenus(tool);
    b.index.Open(tool.dirs.indexDirectory);
  }
  return b.index.isOpen();
}

}  // namespace qov::messages
