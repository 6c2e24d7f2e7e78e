// A, M, =, J and the first message of an empty area: every new message is
// a new text file and a header appended to the index. The text is written
// before its header, so the index never points at a text that is not there.
#include <bitset>
#include <optional>

#include "messages/browser.h"
#include "messages/browser_screen.h"
#include "messages/editor.h"
#include "messages/message_commands.h"
#include "messages/text_util.h"
#include "messages/validation.h"
#include "platform/files.h"
#include "platform/record_fields.h"
#include "platform/system.h"
#include "platform/text_lines.h"
#include "users/user_record.h"

namespace qov::messages {
namespace {

namespace pf = qov::platform;

constexpr std::size_t kQuoteLine = 75;

void StampNow(HeaderRecord& h) {
  pf::Date today = pf::Today();
  pf::TimeOfDay now = pf::Now();
  h.date = pf::PackedDate::FromYmd(today.year, today.month, today.day).value;
  h.time = static_cast<std::uint32_t>(now.hour * 3600 + now.minute * 60 + now.second);
}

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

bool WriteText(const Tool& tool, std::uint16_t textNumber, std::string_view bytes) {
  pf::File f = pf::OpenFile(TextFilePath(tool.dirs, textNumber), pf::OpenMode::Create);
  return f.isOpen() && f.Write(bytes) && f.Close();
}

// Writes the new text, then appends its header; on a failure the sysop is
// told and nothing of the message is left.
bool StoreMessage(Tool& tool, const HeaderRecord& h, std::string_view text) {
  MessageIndex& index = tool.browser.index;
  std::string path = TextFilePath(tool.dirs, h.textNumber);
  if (!WriteText(tool, h.textNumber, text)) {
    (void)pf::EraseFile(path);  // what was written of it, if anything
    FailureNotice(tool, kTextNotice, FailureDetail(tool, path, "cannot be written", 0));
    return false;
  }
  if (!index.AppendHeader(h)) {
    (void)pf::EraseFile(path);  // no header uses it
    FailureNotice(tool, kIndexNotice, FailureDetail(tool, index.path(), "cannot be written", index.error()));
    ShowHeader(tool);  // the total as it is stored
    return false;
  }
  return true;
}

// The text number of a new message: from the one after the last header's
// on, the first that no header of the area uses and no text file holds, so
// that a counter that wrapped never gives a message another one's text.
std::optional<std::uint16_t> NewTextNumber(Tool& tool) {
  MessageIndex& index = tool.browser.index;
  std::optional<std::bitset<65536>> used = index.UsedTextNumbers();
  if (!used) {
    FailureNotice(tool, "Unable to read MESSAGE.IDX. Press any key.",
                  FailureDetail(tool, index.path(), "cannot be read", index.error()));
    return std::nullopt;
  }
  std::uint16_t n = index.NextTextNumber();
  for (std::size_t tries = 0; tries < used->size(); ++tries, ++n)
    if (!(*used)[n] && !pf::FileExists(TextFilePath(tool.dirs, n))) return n;
  Notice(tool, "No free message number. Press any key.");
  return std::nullopt;
}

std::string OldText(const Tool& tool, std::uint16_t textNumber) {
  return pf::ReadWholeFile(TextFilePath(tool.dirs, textNumber)).value_or("");
}

}  // namespace

// The quoted lines of an answer: each line of the old text behind the
// marker (with the addressee's initials for a one-character marker), except
// empty lines and lines quoted before.
std::string QuoteText(std::string_view marker, std::string_view to, std::string_view oldText) {
  if (marker.empty()) return " ";
  std::string prefix(marker);
  if (marker.size() == 1 && !to.empty()) {
    std::size_t blank = to.find(' ');
    char second = blank != std::string_view::npos && blank + 1 < to.size() ? to[blank + 1] : to[0];
    prefix = std::string{to[0], second} + prefix;
  }
  std::string out;
  for (const std::string& line : pf::SplitLines(oldText, kQuoteLine)) {
    if (line.empty() || (line.size() >= 3 && line[2] == '>')) continue;
    out += prefix + " " + line + "\r\n";
  }
  return out;
}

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
  std::optional<std::uint16_t> number = NewTextNumber(tool);
  if (!number) return Move::Stay();
  h.textNumber = *number;
  h.startsThread = false;
  h.received = false;
  StampNow(h);
  std::string quoted = QuoteText(tool.settings.answer, h.to, OldText(tool, b.current.textNumber));
  if (!StoreMessage(tool, h, quoted)) return Move::Stay();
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
  std::optional<std::uint16_t> number = NewTextNumber(tool);
  if (!number) return Move::Stay();
  h.textNumber = *number;
  h.threadNumber = h.textNumber;
  h.startsThread = true;
  StampNow(h);
  if (!StoreMessage(tool, h, " ")) return Move::Stay();
  RunEditorOnText(tool, h.textNumber);
  return Move::To(b.index.Count(), Direction::Forward);
}

Move CopyMessage(Tool& tool) {
  BrowserState& b = tool.browser;
  WriteBack(tool);
  if (!IndexWritable(tool)) return Move::Stay();
  std::string to;
  if (!EditAddressee(tool, to)) return Move::Stay();
  std::optional<std::uint16_t> number = NewTextNumber(tool);
  if (!number) return Move::Stay();
  HeaderRecord h = b.current;
  h.textNumber = *number;
  h.threadNumber = h.textNumber;
  StampNow(h);
  h.startsThread = true;
  h.received = false;
  h.to = to;
  std::string text = "(COPY OF MESSAGE TO : " + b.current.to + ")\r\n\r\n" +
                     OldText(tool, b.current.textNumber);
  if (!StoreMessage(tool, h, text)) return Move::Stay();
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
    std::optional<std::uint16_t> number = a == BoxAnswer::Yes ? NewTextNumber(tool) : std::nullopt;
    HeaderRecord h = noted;
    if (number) {
      h.textNumber = *number;
      h.threadNumber = h.textNumber;
    }
    h.to = name;
    h.date = stamp.date;
    h.time = stamp.time;
    h.received = false;
    h.isPrivate = b.privateAllowed;
    if (!number || !StoreMessage(tool, h, text)) {
      b.current = noted;
      b.number = notedNumber;
      b.offset = notedOffset;
      return Move::To(notedNumber, Direction::Forward);
    }
    b.current = h;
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
  if (!b.index.Create(tool.dirs.indexDirectory)) {
    FailureNotice(tool, kIndexNotice,
                  FailureDetail(tool, indexPath, "cannot be created", pf::LastOpenError()));
    return false;
  }
  // Text 1, unless a text file of that number is there already.
  std::optional<std::uint16_t> number = NewTextNumber(tool);
  if (!number) {
    b.index.Close();
    return false;
  }
  HeaderRecord h;
  h.textNumber = *number;
  h.threadNumber = h.textNumber;
  h.from = tool.settings.sysop;
  h.startsThread = true;
  StampNow(h);
  if (!EditAddressee(tool, h.to) ||
      !InputBox(tool, "Edit Subject Heading", "Subject : ", h.subject, kHeaderTextLength) ||
      !ApplyPrivateRule(tool, h)) {
    b.index.Close();
    return false;
  }
  if (!EnsureText(tool.dirs, h.textNumber)) {
    FailureNotice(tool, kTextNotice,
                  FailureDetail(tool, TextFilePath(tool.dirs, h.textNumber), "cannot be created", 0));
    b.index.Close();
    return false;
  }
  if (!b.index.WriteAt(0, h)) {
    FailureNotice(tool, kIndexNotice, FailureDetail(tool, indexPath, "cannot be written", b.index.error()));
    b.index.Close();
    return false;
  }
  b.index.Close();
  if (EditorExists(tool)) {
    RunEditorOnText(tool, h.textNumber);
  } else {
    DrawMenus(tool);
    b.index.Open(tool.dirs.indexDirectory);
  }
  return b.index.isOpen();
}

}  // namespace qov::messages
