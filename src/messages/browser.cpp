/*
 * Runs the browser as a loop in BrowseArea: it scans headers from a position in the direction of
 * travel until IsShown accepts one, shows it, then reads keys until a command returns a Move other
 * than Stay, which gives the next position and direction. Running off either end leads to
 * EndOfList, which asks whether to leave. Edits collect in the current header under the changed
 * flag, so the movement commands call WriteBack before another header takes its place.
 */
#include "messages/browser.h"

#include "messages/browser_screen.h"
#include "messages/message_commands.h"
#include "messages/text_util.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/key_decoder.h"

namespace qov::messages {
namespace {

namespace pf = qov::platform;

constexpr std::size_t kGotoFieldSize = 40;
constexpr std::size_t kAreaFieldSize = 2;

int StepOf(Direction d) { return d == Direction::Forward ? 1 : -1; }

// The filter text of a field (from, to, subject).
std::string& FilterText(Tool& tool, Filter filter) {
  // The enumerator's value less one is the index, so only a real field may be passed, not
  // Filter::None. IsShown uses the same arithmetic.
  return tool.browser.filterText[static_cast<int>(filter) - 1];
}

bool ContainsSysop(const Tool& tool, const std::string& to) {
  // Only the field is upper-cased here, so the setting must already be in upper case to match. An
  // empty setting is ruled out first because find reports an empty text as present everywhere.
  return !tool.settings.sysop.empty() && Upper(to).find(tool.settings.sysop) != std::string::npos;
}

// The next forward step: this message again after E, else the one after it.
Move StepForward(Tool& tool) {
  BrowserState& b = tool.browser;
  std::int64_t from = b.showAgain ? b.number : static_cast<std::int64_t>(b.number) + 1;
  return Move::To(from, Direction::Forward);
}

Move StepBackward(Tool& tool) {
  // Signed and 64 bits wide before the subtraction: from message 1 this gives 0, which the scan
  // takes as the end before the list.
  return Move::To(static_cast<std::int64_t>(tool.browser.number) - 1, Direction::Backward);
}

// The end of the list in the direction of travel (pos is the number just
// past it). Leaves the area or gives where to go on.
Move EndOfList(Tool& tool, std::int64_t pos) {
  BrowserState& b = tool.browser;
  bool newMail = tool.newMail();
  // A multi-area run passes an area without new mail silently; the question comes only where
  // something was shown.
  if (tool.multiArea && newMail && !b.shownInArea) return Move::Leave();
  std::string text = tool.AreaPrefix() + " No " + (pos > 1 ? "More " : "Earlier ") +
                     (newMail ? "New " : "") +
                     (tool.multiArea ? "Msgs. Change Area " : "Msgs. Quit ") + "Y/N? ";
  // The default is what Return answers: leave in new-mail mode, stay otherwise.
  if (Ask(tool, text, newMail ? 'Y' : 'N') == BoxAnswer::Yes) return Move::Leave();
  if (newMail) {
    tool.area().selected = true;
    b.filter = Filter::None;
    // The command lines depend on newMail(), so they are drawn again once the area is selected.
    DrawMenus(tool);
    return Move::To(1, Direction::Forward);
  }
  // With 12 messages, running off the end gives pos 13 and travel turns back from 12. Running off
  // the beginning gives 0 and travel turns forward from 1.
  if (pos > 1) return Move::To(b.index.Count(), Direction::Backward);
  return Move::To(1, Direction::Forward);
}

// Shows the message just found and notes that the sysop has read his mail.
void ShowMessage(Tool& tool) {
  BrowserState& b = tool.browser;
  ++tool.shownInRun;
  b.shownInArea = true;
  // Drawn before the mark is set, so the screen shows the message as it was on arrival. The mark
  // is stored by the next WriteBack.
  ShowHeader(tool);
  ShowText(tool);
  // A mark that a read-only index cannot keep is not made.
  if (ContainsSysop(tool, b.current.to) && !b.index.readOnly()) {
    b.current.received = true;
    b.changed = true;
  }
}

Move GoTo(Tool& tool) {
  std::string text;
  if (!InputBox(tool, "Goto Message Number ?", "Go to Message No. : ", text, kGotoFieldSize))
    return Move::Stay();
  std::string digits = Trim(text);
  bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
  std::uint32_t count = tool.browser.index.Count();
  // Text that is empty or not all digits means message 1; a target past the end is lowered to the
  // last message. The scan then goes forward, so a filter can carry it beyond the number typed.
  long target = number ? LeadingNumber(digits, static_cast<long>(count) + 1) : 1;
  if (target < 1) target = 1;
  if (target > static_cast<long>(count)) target = count;
  WriteBack(tool);
  return Move::To(target, Direction::Forward);
}

Move Find(Tool& tool, Filter field) {
  BrowserState& b = tool.browser;
  std::string& text = FilterText(tool, field);
  // The field of the message shown is offered as the text, so Return alone filters on this author,
  // addressee or subject.
  text = FilterField(b.current, field);
  const char* part = field == Filter::From ? " From" : field == Filter::To ? " To" : " Subject";
  std::string title = std::string(field == Filter::Subject ? "Find" : "Find Messages") + part;
  std::string edited = text;
  if (!InputBox(tool, title, std::string(part) + " : ", edited, kHeaderTextLength))
    return Move::Stay();
  // IsShown compares whole fields exactly, case included. A typed name is upper-cased for that,
  // but a subject must be typed as it is stored.
  if (field != Filter::Subject) edited = Upper(edited);
  text = edited;
  if (text.empty()) {
    b.filter = Filter::None;
    ShowHeader(tool);
    return Move::Stay();
  }
  if (EqualNoCase(text, "SYSOP")) text = tool.settings.sysop;
  b.filter = field;
  // The message shown already passes the new filter, so it stays; only the header is redrawn to
  // colour the compared field.
  if (text == FilterField(b.current, field)) {
    ShowHeader(tool);
    return Move::Stay();
  }
  WriteBack(tool);
  // The current message has just failed the comparison, so the search starts at its neighbour.
  // From message 1 it goes forward whatever the direction was, as nothing lies before it.
  Direction d = b.number == 1 ? Direction::Forward : b.direction;
  return Move::To(static_cast<std::int64_t>(b.number) + StepOf(d), d);
}

Move ClearFilter(Tool& tool) {
  if (tool.browser.filter == Filter::None) {
    Notice(tool, "No filters set!. Press any key.");
  } else {
    tool.browser.filter = Filter::None;
    ShowHeader(tool);
  }
  return Move::Stay();
}

Move FollowLink(Tool& tool, Direction d) {
  BrowserState& b = tool.browser;
  WriteBack(tool);
  if (b.filter != Filter::None) {
    Notice(tool, "No links when Filtering! Press any key.");
    return Move::Stay();
  }
  std::int64_t count = b.index.Count();
  // Reads header after header until the thread number agrees. A header that cannot be read ends
  // the search as if there were no link.
  for (std::int64_t n = b.number + StepOf(d); n >= 1 && n <= count; n += StepOf(d)) {
    std::optional<HeaderRecord> h = b.index.ReadAt(static_cast<std::uint64_t>(n - 1) * kHeaderSize);
    if (!h) break;
    // Forward even for a link found backwards: n is itself the match and no filter can hide it,
    // and Return then goes on forward from there.
    if (h->threadNumber == b.current.threadNumber) return Move::To(n, Direction::Forward);
  }
  Notice(tool, "No linked messages found! Press any key.");
  return Move::Stay();
}

// One command key; commands of all-messages mode only work there.
Move Command(Tool& tool, pf::KeyEvent key) {
  BrowserState& b = tool.browser;
  bool all = !tool.newMail();
  // Extended keys are settled here, known or not, so their codes never reach the letter commands
  // below.
  if (key.extended) {
    switch (key.code) {
      case pf::kRight: WriteBack(tool); return StepForward(tool);
      case pf::kLeft: WriteBack(tool); return StepBackward(tool);
      case pf::kHome:
        if (!all) break;
        WriteBack(tool);
        return Move::To(1, Direction::Forward);
      case pf::kEnd:
        if (!all) break;
        WriteBack(tool);
        // Forward from the last message: if a filter hides it, the scan runs straight into the
        // end-of-list question.
        return Move::To(b.index.Count(), Direction::Forward);
    }
    return Move::Stay();
  }
  int c = pf::AsciiUpperKey(key.code);
  switch (c) {
    case 'N': WriteBack(tool); return StepForward(tool);
    case 'B': WriteBack(tool); return StepBackward(tool);
    case '\r':
      WriteBack(tool);
      return b.direction == Direction::Forward ? StepForward(tool) : StepBackward(tool);
    case 'Q': WriteBack(tool); return Move::Leave();
    case 'K': return KillMessage(tool);
    case 'A': return AnswerMessage(tool);
    case 'E': return EditText(tool);
    case 'R': ToggleReceived(tool); return Move::Stay();
    case 'I': IncludeAuthor(tool); return Move::Stay();
    case 'V': ValidateAuthor(tool); return Move::Stay();
  }
  if (!all) return Move::Stay();
  switch (c) {
    case 'G': return GoTo(tool);
    case 'O': return Find(tool, Filter::From);
    case 'D': return Find(tool, Filter::To);
    case 'H': return Find(tool, Filter::Subject);
    case 'C': return ClearFilter(tool);
    case '+': return FollowLink(tool, Direction::Forward);
    case '-': return FollowLink(tool, Direction::Backward);
    case 'M': return MakeMessage(tool);
    case '=': return CopyMessage(tool);
    case 'J': return SendCopies(tool);
    case 'S': EditSubject(tool); return Move::Stay();
    case 'F': EditFrom(tool); return Move::Stay();
    case 'T': EditTo(tool); return Move::Stay();
    case 'P': TogglePrivate(tool); return Move::Stay();
  }
  return Move::Stay();
}

// Commands on the message shown until one of them leaves it.
Move Commands(Tool& tool) {
  // Each message a purge shows goes to the kill command without a key being read here. Its Move is
  // passed on as it is, so it must name a position or leave; a Stay would reach BrowseArea as
  // position 0.
  if (tool.purgeConfirm()) return KillMessage(tool);
  for (;;) {
    Move m = Command(tool, pf::ReadKeyEvent(true));
    if (m.kind != Move::Kind::Stay) return m;
  }
}

// Enters the area; false when it is to be left at once.
bool EnterArea(Tool& tool) {
  BrowserState& b = tool.browser;
  // The browser state outlives one area, so a filter or flag from the area before must not reach
  // this one.
  b.filter = Filter::None;
  b.changed = false;
  b.shownInArea = false;
  b.showAgain = false;
  b.privateAllowed = !tool.multiArea || PrivateAllowed(tool.area());
  DrawMenus(tool);
  bool opened = b.index.Open(tool.dirs.indexDirectory);
  if (!opened && pf::FileExists(b.index.path())) {
    // An index that is there but cannot be opened is never taken for an
    // empty area (nor offered to be made anew over the old one).
    FailureNotice(tool, kIndexReadNotice,
                  FailureDetail(tool, b.index.path(), "cannot be read", pf::LastOpenError()));
    return false;
  }
  if (opened && b.index.Count() > 0) {
    // Told once here; each command that would change the index says it
    // again. A purge run learns it from each refused kill instead.
    if (b.index.readOnly() && !tool.batch()) Notice(tool, kReadOnlyNotice);
    return true;
  }
  // In new-mail mode an area without messages is passed over with no question.
  if (tool.newMail()) return false;
  std::string text = tool.AreaPrefix() + " No messages exist. Create one? ";
  if (Ask(tool, text, 'N') != BoxAnswer::Yes || !CreateFirstMessage(tool)) return false;
  tool.area().selected = true;
  DrawMenus(tool);
  // BrowseArea reads the index right after this returns, so creating the first message must have
  // left it open.
  return b.index.isOpen();
}

}  // namespace

// The result refers into the header passed in, which must outlive it; Find copies the text at
// once.
const std::string& FilterField(const HeaderRecord& h, Filter filter) {
  switch (filter) {
    case Filter::From: return h.from;
    case Filter::To: return h.to;
    default: return h.subject;
  }
}

namespace {

// The sysop's edits into the record as it stands now, under the area's
// lock: the record is found again by its text number when a kill moved it
// (a message killed meanwhile stays killed) and read again, so a received
// mark a caller set meanwhile stays unless the sysop changed that mark.
bool WriteHeaderBack(Tool& tool) {
  BrowserState& b = tool.browser;
  pf::FileLock lock = LockArea(tool.dirs);
  // The lock is taken before the refresh, so that between reading the record and writing it no
  // program that honours the lock can change the index.
  if (!lock || !b.index.Refresh()) return false;
  std::optional<HeaderRecord> at = b.index.ReadAt(b.offset);
  if (!at || at->textNumber != b.current.textNumber) {
    std::optional<std::uint64_t> found = FindHeaderOffset(b.index, b.current.textNumber);
    // Counts as success: there is no record left to change, and the sysop gets no failure notice.
    if (!found) return true;
    b.offset = *found;
    at = b.index.ReadAt(b.offset);
    if (!at) return false;
  }
  // Three versions meet here: the record as stored now, the header as it was read, and the copy
  // the sysop edited.
  HeaderRecord merged = WithEdits(*at, b.read, b.current);
  if (!b.index.WriteAt(b.offset, merged)) return false;
  b.Take(merged);
  return true;
}

}  // namespace

void WriteBack(Tool& tool) {
  BrowserState& b = tool.browser;
  if (!b.changed) return;
  // Cleared before the attempt, so a change that fails is reported once and not tried again at the
  // next move.
  b.changed = false;
  // A header is written only once its text exists.
  std::string text = TextFilePath(tool.dirs, b.current.textNumber);
  if (!EnsureText(tool.dirs, b.current.textNumber)) {
    FailureNotice(tool, kTextNotice, FailureDetail(tool, text, "cannot be created", 0));
  } else if (!WriteHeaderBack(tool)) {
    FailureNotice(tool, kIndexNotice,
                  FailureDetail(tool, b.index.path(), "cannot be written", b.index.error()));
  } else {
    return;
  }
  // The change is lost: the screen shows the header as it is stored.
  if (std::optional<HeaderRecord> stored = b.index.ReadAt(b.offset)) b.Take(*stored);
  ShowHeader(tool);
}

bool IndexWritable(Tool& tool) {
  MessageIndex& index = tool.browser.index;
  if (!index.readOnly()) return true;
  FailureNotice(tool, kReadOnlyNotice, FailureDetail(tool, index.path(), "is read-only", 0));
  return false;
}

bool IsShown(const Tool& tool, const HeaderRecord& h) {
  const BrowserState& b = tool.browser;
  bool passes;
  // The order of the tests matters: a matching filter passes a header at once, then no filter
  // outside a purge passes it, then the purge rule decides, and what is left fails its filter.
  if (b.filter != Filter::None &&
      FilterField(h, b.filter) == b.filterText[static_cast<int>(b.filter) - 1]) {
    passes = true;
  } else if (b.filter == Filter::None && !tool.purgeConfirm()) {
    passes = true;
  } else if (tool.purgeConfirm()) {
    // All three conditions must hold, and a message dated on the purge date itself is not shown.
    // Returning here keeps the new-mail rule out of a purge.
    return h.received && h.isPrivate && h.date < tool.commandLine.purgeDate;
  } else {
    return false;
  }
  // New-mail mode narrows the result further, to unread messages addressed to the sysop.
  if (passes && tool.newMail()) return ContainsSysop(tool, h.to) && !h.received;
  return passes;
}

void BrowseArea(Tool& tool) {
  BrowserState& b = tool.browser;
  if (!EnterArea(tool)) return;
  std::int64_t pos = 1;
  b.direction = Direction::Forward;
  for (;;) {
    // Counted anew in each round, because the command just run may have added or removed messages.
    std::int64_t count = b.index.Count();
    std::optional<HeaderRecord> found;
    // pos is signed so that it can rest at 0 or count + 1. Both values end the scan, and they tell
    // EndOfList which end was reached.
    while (pos >= 1 && pos <= count) {
      // Numbers start at 1 and offsets at 0: message 3 is read at 2 * kHeaderSize.
      std::optional<HeaderRecord> h =
          b.index.ReadAt(static_cast<std::uint64_t>(pos - 1) * kHeaderSize);
      if (!h) {
        // An unreadable header counts as the end of the list in the direction of travel, so the
        // scan cannot stick on it.
        pos = b.direction == Direction::Forward ? count + 1 : 0;
        break;
      }
      if (IsShown(tool, *h)) {
        found = h;
        break;
      }
      pos += StepOf(b.direction);
    }
    Move m;
    if (!found) {
      m = EndOfList(tool, pos);
    } else {
      b.number = static_cast<std::uint32_t>(pos);
      b.offset = static_cast<std::uint64_t>(pos - 1) * kHeaderSize;
      b.Take(*found);
      b.showAgain = false;
      ShowMessage(tool);
      m = Commands(tool);
    }
    if (m.kind == Move::Kind::Leave) return;
    pos = m.from;
    b.direction = m.direction;
  }
}

AreaChoice ChooseNextArea(Tool& tool) {
  std::size_t areas = tool.areas.size();
  if (!tool.newMail()) {
    for (;;) {
      std::string text;
      std::string prompt = tool.AreaPrefix() + " Enter Area No.(1-" + std::to_string(areas) +
                           ") or Q to Quit: ";
      if (!InputBox(tool, "Change Area", prompt, text, kAreaFieldSize)) return AreaChoice::Same;
      std::string typed = Trim(text);
      if (typed == "Q" || typed == "q") return AreaChoice::Finish;
      if (typed.empty()) {
        // Return on an empty field takes the next area and wraps round: with 5 areas, index 4 is
        // followed by 0.
        tool.currentArea = (tool.currentArea + 1) % areas;
        return AreaChoice::Chosen;
      }
      // Letters other than Q, like numbers outside the range, bring the same box up again.
      if (typed.find_first_not_of("0123456789") != std::string::npos) continue;
      long n = LeadingNumber(typed, 1000);
      if (n >= 1 && n <= static_cast<long>(areas)) {
        tool.currentArea = static_cast<std::size_t>(n - 1);
        return AreaChoice::Chosen;
      }
    }
  }
  tool.area().selected = true;
  if (tool.currentArea + 1 < areas) {
    ++tool.currentArea;
    return AreaChoice::Chosen;
  }
  std::string text = std::string(" No ") + (tool.shownInRun > 0 ? "more " : "") +
                     "new messages! Quit Y/N : ";
  // Only a plain No starts over at the first area. Escape is a separate answer and finishes the
  // run, while an arrow key counts as No.
  if (Ask(tool, text, 'Y') != BoxAnswer::No) return AreaChoice::Finish;
  tool.currentArea = 0;
  tool.areas[0].selected = true;
  return AreaChoice::Chosen;
}

}  // namespace qov::messages
