/*
 * Runs one caller's session at the message base. RunReader takes the caller from the start words,
 * StartUp fills a single Door with settings, reader and readable areas, and CommandLoop hands that
 * Door to the function for each typed command. The commands share d.current and d.at: EnterArea
 * sets both, ShowMessage moves d.at, and Move, ShowThread and Reply start from it. The message
 * list is fetched afresh for each command, so positions in it must not be kept; text numbers are
 * what carry over. StartUp has to succeed before any command runs.
 */
#include "messages/read_door.h"

#include <optional>

#include "messages/area_files.h"
#include "messages/last_read.h"
#include "messages/message_index.h"
#include "messages/posting.h"
#include "messages/reader_areas.h"
#include "messages/settings.h"
#include "messages/text_util.h"
#include "platform/ascii.h"
#include "platform/decimal.h"
#include "platform/files.h"
#include "platform/text_lines.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/config.h"
#include "runtime/door_drop_file.h"
#include "runtime/door_startup.h"
#include "runtime/line_editor.h"
#include "runtime/system_error.h"
#include "users/user_record.h"

namespace qov::messages {

namespace pf = qov::platform;
namespace rt = qov::runtime;

namespace {

constexpr const char* kProgramName = "QOVREAD3";
constexpr const char* kVersion = "v3.56";
constexpr std::size_t kTextLine = 79;
// PageLine asks when its count reaches this. ShowMessage starts counting at 6, so its first prompt
// comes after the 14th line of text.
constexpr std::size_t kPageLines = 20;
constexpr std::size_t kCommandLine = 40;

struct Door {
  rt::CallerInfo caller;
  Settings settings;
  Reader reader;
  std::vector<OpenArea> areas;
  // An index into areas, not an area's number: areas closed to the caller are left out, so area 3
  // may stand at index 1.
  std::size_t current = 0;
  std::uint16_t at = 0;  // text number of the message last shown (or the last read)
};

// What came from a file or another caller goes out as it stands: no
// control byte, no caret acting as a code.
void Say(std::string_view text) {
  rt::WriteCoded(rt::Literal(pf::InertText(text)));
  rt::LineEnd();
}

std::string Ask(std::string_view prompt, std::size_t size) {
  rt::WriteCoded(rt::Literal(prompt));
  std::string typed = rt::ReadLine(size);
  rt::LineEnd();
  return pf::InertText(typed, '\0');
}

// The index is not checked here. StartUp ends the door when no area is open, and ListAreas passes
// on only indexes below d.areas.size().
OpenArea& Current(Door& d) { return d.areas[d.current]; }

// Compares text numbers, not positions, so the count holds even when the message the pointer names
// is no longer in the list.
std::size_t NewCount(const std::vector<Shown>& list, std::uint16_t pointer) {
  std::size_t n = 0;
  for (const Shown& s : list) n += s.header.textNumber > pointer;
  return n;
}

// Keeps the last two digits only: 7 gives "07" and 123 gives "23".
std::string TwoDigits(std::uint32_t v) {
  return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// The date is a decimal number with the day in its last two digits, and the time is in seconds:
// 19970314 and 49530 give "14-03-97 13:45".
std::string DateText(const HeaderRecord& h) {
  std::uint32_t day = h.date % 100, month = h.date / 100 % 100, year = h.date / 10000 % 100;
  std::uint32_t t = h.time;
  return TwoDigits(day) + "-" + TwoDigits(month) + "-" + TwoDigits(year) + " " +
         TwoDigits(t / 3600) + ":" + TwoDigits(t / 60 % 60);
}

// Lines written since the last More prompt; false when the caller stopped.
bool PageLine(std::size_t& lines) {
  // Tested before counting, so a break ends the output without a prompt first.
  if (rt::CheckBreak()) return false;
  if (++lines < kPageLines) return true;
  lines = 0;
  return rt::AskMore(rt::kDefaultMorePrompt) == rt::MoreAnswer::GoOn;
}

// Shows one message with the doors' paging; false when the caller stopped
// it. A message to him is marked received, and his pointer moves up to it.
bool ShowMessage(Door& d, const Shown& s, std::size_t total) {
  OpenArea& a = Current(d);
  const HeaderRecord& h = s.header;
  // Clears a break left from earlier output, which would otherwise end this message at its first
  // PageLine.
  rt::SetBreakFlag(false);
  rt::LineEnd();
  Say("Message " + std::to_string(s.number) + " of " + std::to_string(total) + "  Area " +
      std::to_string(a.number) + ": " + a.area.description);
  Say("From: " + h.from);
  Say("To  : " + h.to + (h.received ? "  (received)" : ""));
  Say((h.startsThread ? "Subject: " : "Reply to: ") + h.subject);
  Say("Date: " + DateText(h) + (h.isPrivate ? "  Private" : ""));
  rt::LineEnd();
  // Set before the text is printed, so a message the caller breaks off still counts as the one
  // last shown.
  d.at = h.textNumber;
  // Only the addressee's own reading marks it; the sysop looking at another user's mail leaves it
  // unreceived. A failed update is ignored and the message is shown all the same.
  if (ToReader(d.reader, h) && !h.received) (void)MarkReceived(a.dirs, h);
  (void)RaiseLastRead(d.settings.hostMain, d.reader.name, a.key(), h.textNumber);
  // A text that cannot be read is taken as empty: the caller sees the heading alone and the
  // function returns true.
  std::optional<std::string> text = pf::ReadWholeFile(TextFilePath(a.dirs, h.textNumber));
  // Five heading lines and the blank line after them already stand on the page.
  std::size_t lines = 6;
  for (const std::string& line : pf::SplitLines(text.value_or(""), kTextLine + 1)) {
    Say(line);
    if (!PageLine(lines)) return false;
  }
  return true;
}

// Turns a text number into an index in this list. Empty when the message is gone or hidden from
// the reader, or when nothing has been read yet.
std::optional<std::size_t> PlaceOf(const std::vector<Shown>& list, std::uint16_t textNumber) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].header.textNumber == textNumber) return i;
  return std::nullopt;
}

// The next (or previous) message the caller may see after the one last
// shown; when that one is gone, by text number.
const Shown* Step(const std::vector<Shown>& list, std::uint16_t at, bool forward) {
  // With texts 3, 5 and 9 and at 5, forward gives 9 and back gives 3. At 6, which is not in the
  // list, forward searches from the start for a higher number (9) and back from the end for a
  // lower one (5). The result points into list, so the caller must keep the list alive.
  std::optional<std::size_t> place = PlaceOf(list, at);
  if (forward) {
    for (std::size_t i = place ? *place + 1 : 0; i < list.size(); ++i)
      if (place || list[i].header.textNumber > at) return &list[i];
  } else {
    // The test comes before the decrement, so the first message looked at is the one before place,
    // and from place 0 the loop ends at once.
    for (std::size_t i = place ? *place : list.size(); i-- > 0;)
      if (place || list[i].header.textNumber < at) return &list[i];
  }
  return nullptr;
}

void EnterArea(Door& d, std::size_t which) {
  d.current = which;
  OpenArea& a = Current(d);
  // Starting from the stored pointer makes the first N go to the message after the last one read,
  // even in an earlier session.
  d.at = ReadLastRead(d.settings.hostMain, d.reader.name, a.key());
  std::vector<Shown> list = VisibleMessages(d.reader, a);
  rt::LineEnd();
  Say("Area " + std::to_string(a.number) + ": " + a.area.description + "  " +
      std::to_string(list.size()) + " messages, " + std::to_string(NewCount(list, d.at)) + " new");
}

void ListAreas(Door& d) {
  rt::LineEnd();
  for (const OpenArea& a : d.areas) {
    std::uint16_t pointer = ReadLastRead(d.settings.hostMain, d.reader.name, a.key());
    Say(std::to_string(a.number) + "  " + a.area.description + "  (" +
        std::to_string(NewCount(VisibleMessages(d.reader, a), pointer)) + " new)");
  }
  std::string typed = Trim(Ask("Area number: ", 3));
  if (typed.empty()) return;
  std::optional<std::uint64_t> n = pf::ParseDecimal(typed, 999);
  // Input that is no number leaves n empty, so the loop is skipped and the answer is the same as
  // for an unknown area.
  for (std::size_t i = 0; n && i < d.areas.size(); ++i) {
    // Matches the number shown in the list, not the index; EnterArea gets the index.
    if (d.areas[i].number == *n) {
      EnterArea(d, i);
      return;
    }
  }
  Say("No such area.");
}

void ShowThread(Door& d) {
  std::vector<Shown> list = VisibleMessages(d.reader, Current(d));
  std::optional<std::size_t> place = PlaceOf(list, d.at);
  if (!place) {
    Say("Read a message first.");
    return;
  }
  // Taken before the loop because ShowMessage moves d.at. The thread is then shown from its first
  // visible message, not from the current one.
  std::uint16_t thread = list[*place].header.threadNumber;
  // Message numbers count hidden private messages too, so the total is the last visible number,
  // not the list's size: with 1, 2 and 5 visible, the last reads "Message 5 of 5".
  std::uint32_t total = list.empty() ? 0 : list.back().number;
  for (const Shown& s : list)
    if (s.header.threadNumber == thread && !ShowMessage(d, s, total)) return;
}

void Search(Door& d) {
  std::string wanted = Upper(Trim(Ask("Search subjects and names for: ", kHeaderTextLength)));
  if (wanted.empty()) return;
  std::size_t lines = 0, found = 0;
  rt::SetBreakFlag(false);
  for (const Shown& s : VisibleMessages(d.reader, Current(d))) {
    const HeaderRecord& h = s.header;
    // Only the subject needs raising to upper case, since names are kept that way in the base.
    if (Upper(h.subject).find(wanted) == std::string::npos &&
        h.from.find(wanted) == std::string::npos && h.to.find(wanted) == std::string::npos)
      continue;
    ++found;
    Say(std::to_string(s.number) + "  " + h.from + " to " + h.to + ": " + h.subject);
    if (!PageLine(lines)) return;
  }
  if (!found) Say("No message found.");
}

// The addressee may get the message: ALL, the sysop, or a user of the
// board who may read the area.
bool AddresseeAllowed(Door& d, const std::string& to) {
  // These two pass without a look at the user file, so they work even when the sysop has no user
  // record.
  if (to == "ALL" || EqualNoCase(to, d.settings.sysop)) return true;
  std::optional<users::UserFile> file =
      users::UserFile::Open(users::UserFilePath(d.settings.hostMain), false);
  // A user file that cannot be opened gives no user, so the addressee is refused just like an
  // unknown name.
  std::optional<users::UserRecord> user = file ? file->FindCaller(to) : std::nullopt;
  if (!user) {
    Say("No user of that name here.");
    return false;
  }
  // The sysop flag can be false here because the sysop's name has already returned above.
  Reader them{to, user->validationLevel, false};
  if (!MayReadArea(d.settings, them, Current(d).area)) {
    Say("That user cannot read this area.");
    return false;
  }
  return true;
}

std::vector<std::string> TextLines(std::string_view bytes) {
  // Blank lines are dropped only at the end; those between paragraphs stay.
  std::vector<std::string> lines = pf::SplitLines(bytes, kTextLine + 1);
  while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

// A new message (original empty) or a reply to the original.
void Write(Door& d, const HeaderRecord* original) {
  OpenArea& a = Current(d);
  HeaderRecord h;
  h.from = d.reader.name.substr(0, kHeaderTextLength);
  std::vector<std::string> lines;
  if (original) {
    h.to = original->from;
    h.subject = original->subject;
    // Carrying the thread number over is what puts the reply in the original's thread.
    h.threadNumber = original->threadNumber;
    h.startsThread = false;
    Say("Reply to " + h.to + ": " + h.subject);
    std::string marker = d.settings.answer.empty() ? ">" : d.settings.answer;
    // If the old text cannot be read, the reply goes on with an empty text to quote.
    std::string old = pf::ReadWholeFile(TextFilePath(a.dirs, original->textNumber)).value_or("");
    lines = TextLines(QuoteText(marker, h.to, old));
  } else {
    h.to = TidyName(Ask("To (ALL for everybody): ", kHeaderTextLength));
    if (h.to.empty()) return;
    // Must come before AddresseeAllowed, which knows the sysop by the configured name only.
    if (h.to == "SYSOP") h.to = d.settings.sysop;
    h.subject = Trim(Ask("Subject: ", kHeaderTextLength));
    if (h.subject.empty()) return;
    h.startsThread = true;
  }
  // Checked for replies as well, and before the editor opens, so nobody types a message that would
  // then be refused.
  if (!AddresseeAllowed(d, h.to)) return;
  // Without the question the header keeps its default for isPrivate.
  if (h.to != "ALL" && PrivateAllowed(a.area))
    h.isPrivate = rt::AskYesNo("Private message? (Y/N)", d.caller.hotKeyMode);
  Say("Type your message. A line holding only / gives the commands (S saves, Q ends).");
  // lines goes both ways: it brings the quoted text into the editor and holds the finished message
  // afterwards.
  if (rt::EditLines(lines) == rt::LineEditResult::Aborted) {
    Say("Message not posted.");
    return;
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  if (Trim(text).empty()) {
    Say("Nothing written: message not posted.");
    return;
  }
  // Stamped after editing, so the message carries the time it was finished rather than the time it
  // was begun.
  StampNow(h);
  PostOutcome out = PostMessage(a.dirs, h, text, original == nullptr);
  if (!out.posted()) {
    rt::SystemError("Unable to write ", out.failedPath, false);
    Say("Your message could not be saved.");
    return;
  }
  Say("Message posted.");
}

// The number of a hidden private message gets the same answer as one that does not exist.
void ReadNumber(Door& d, std::uint64_t number) {
  std::vector<Shown> list = VisibleMessages(d.reader, Current(d));
  for (const Shown& s : list) {
    if (s.number == number) {
      (void)ShowMessage(d, s, list.back().number);
      return;
    }
  }
  Say("No such message.");
}

void Move(Door& d, bool forward) {
  std::vector<Shown> list = VisibleMessages(d.reader, Current(d));
  // s points into list, which therefore has to stay in scope until ShowMessage returns.
  const Shown* s = Step(list, d.at, forward);
  if (!s) {
    Say(forward ? "No more messages in this area." : "No earlier message in this area.");
    return;
  }
  (void)ShowMessage(d, *s, list.back().number);
}

void Reply(Door& d) {
  std::vector<Shown> list = VisibleMessages(d.reader, Current(d));
  std::optional<std::size_t> place = PlaceOf(list, d.at);
  if (!place) {
    Say("Read a message first.");
    return;
  }
  HeaderRecord original = list[*place].header;
  Write(d, &original);
}

void Help() {
  Say("N or RETURN  next message       P  previous message");
  Say("a number     that message       T  the thread of the message");
  Say("F            search subjects and names");
  Say("W            write a message    R  reply to the message");
  Say("A            areas              Q  quit");
}

void CommandLoop(Door& d) {
  for (;;) {
    rt::LineEnd();
    std::string typed =
        Upper(Trim(Ask("Area " + std::to_string(Current(d).number) +
                           " [N]ext [P]rev [#] [T]hread [F]ind [W]rite [R]eply [A]reas [Q]uit: ",
                       kCommandLine)));
    // Plain RETURN means next, so a caller can read through an area with that key alone.
    if (typed.empty() || typed == "N") {
      Move(d, true);
    } else if (std::optional<std::uint64_t> n = pf::ParseDecimal(typed, 65535)) {
      ReadNumber(d, *n);
    } else if (typed == "P") {
      Move(d, false);
    } else if (typed == "T") {
      ShowThread(d);
    } else if (typed == "F") {
      Search(d);
    } else if (typed == "W") {
      Write(d, nullptr);
    } else if (typed == "R") {
      Reply(d);
    } else if (typed == "A") {
      ListAreas(d);
    } else if (typed == "Q") {
      return;
    } else {
      Help();
    }
  }
}

bool StartUp(Door& d, const rt::DoorStartValues& start) {
  // Set first, so that the errors reported further down already use this style.
  rt::SetSystemErrorStyle({kProgramName, "^X4", "", "^C0"});
  std::optional<std::string> path = rt::FindConfigFile(kConfigName);
  std::optional<std::vector<std::string>> lines =
      path ? ReadSettingLines(*path) : std::nullopt;
  std::optional<Settings> settings = lines ? ParseSettings(*lines) : std::nullopt;
  rt::LoadColourSchemes("");
  rt::WriteBanner(kProgramName, kVersion, d.caller.colourMode, d.caller.showBanner);
  // No file found, an unreadable file and a format error all end up here. The test waits until
  // after the banner, so the message appears below it.
  if (!settings) {
    rt::SystemError("Unable to read ", kConfigName, true);
    return false;
  }
  d.settings = *settings;
  rt::SetErrorLogDirectory(d.settings.hostMain);

  d.reader.name = TidyName(Trim(d.caller.firstName + " " + d.caller.lastName));
  // A level from the drop file replaces the user file lookup altogether, so the name stays as the
  // caller gave it.
  if (std::optional<std::uint16_t> given = start.dropFileLevel()) {
    rt::ReportDropFileFault(start);
    d.reader.level = *given;
  } else {
    std::string userPath = users::UserFilePath(d.settings.hostMain);
    if (!pf::FileExists(userPath)) {
      rt::SystemError("Unable to find ", "USER.HST", true);
      return false;
    }
    std::optional<users::UserFile> file = users::UserFile::Open(userPath, false);
    std::optional<users::UserRecord> user =
        file ? file->FindCaller(d.caller.firstName, d.caller.lastName) : std::nullopt;
    // Without a record the given name stays and the level remains 0, which opens only areas that
    // ask for no level.
    if (user) {
      d.reader.name = TidyName(user->name);
      d.reader.level = user->validationLevel;
    }
  }
  // Sets the sysop flag and cuts the name to the header's field. ReadableAreas depends on both, so
  // this must come first.
  d.reader = ReaderOf(d.settings, d.reader.name, d.reader.level);

  std::size_t startHere = 0;
  d.areas = ReadableAreas(d.settings, d.reader, &startHere);
  if (d.areas.empty()) {
    Say("No message area is open to you.");
    return false;
  }
  Say(NewMailNotice(NewMessagesTo(d.reader, d.areas)));
  // MY: the notice alone, for a menu's log-on entry.
  if (d.caller.mailbagMode) return false;
  EnterArea(d, startHere);
  return true;
}

}  // namespace

void RunReader(const std::vector<std::string>& words) {
  rt::StartDoor();
  std::optional<rt::DoorStartValues> start = rt::ReadDoorWords(words, rt::DoorKind::Finder);
  if (!start) return;
  // The caller's name comes from the words or the drop file, never typed.
  if (Trim(start->caller.firstName + start->caller.lastName).empty()) {
    rt::WriteDirect(std::string(rt::kInvalidParameter) + "\r\n");
    return;
  }
  Door d;
  d.caller = start->caller;
  // StartUp already writes to the screen, so the colour mode has to be in place before it.
  rt::Colour().colourMode = d.caller.colourMode;
  if (!StartUp(d, *start)) return;
  CommandLoop(d);
  if (d.caller.colourMode) rt::ResetColour();
}

}  // namespace qov::messages
