/*
 * Draws the browser's three stacked windows, for the header, the text and the commands, and the
 * pop-up box laid over them. SetUpScreen must run first, because the others draw into the window
 * ids it stores in the tool. The functions that draw a message, the menus or a box select the
 * caller's window again before they return, so they can be called from one another. Notices,
 * questions and input fields share the one pop-up, which is closed again after each use.
 */
#include "messages/browser_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "messages/text_util.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/text_lines.h"
#include "users/field_editor.h"

namespace qov::messages {
namespace {

namespace pf = qov::platform;

constexpr unsigned char On(int colour) { return pf::Attribute(colour, pf::kBlack); }
constexpr unsigned char kBoxAttr = pf::Attribute(pf::kLightGrey, pf::kBlue);
// The box spans columns 13 to 66, which is 54, and its frame takes one on either side.
constexpr int kPopupWidth = 52;
constexpr std::size_t kTextLineWidth = 78;
// The text window has 17 rows; the last is kept for the More prompt.
constexpr int kPageLines = 16;

void Put(std::string_view text, int colour) {
  pf::SetTextAttr(On(colour));
  pf::PutText(text);
}

std::string LeftJustified(std::string text, std::size_t width) {
  // Pads but never cuts: a text wider than its column pushes what follows to the right.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string RightJustified(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// The colour of a header field: yellow when the filter compares it.
int FieldColour(const Tool& tool, Filter field) {
  return tool.browser.filter == field ? pf::kYellow : pf::kLightGrey;
}

// A command line: the label in cyan, every character after "(" in yellow,
// the rest in light cyan.
void PutCommandLine(std::string_view line) {
  // The line must hold a colon: the loop below looks back one character, and for the first one
  // that is the colon.
  std::size_t colon = line.find(':');
  Put(line.substr(0, colon + 1), pf::kCyan);
  for (std::size_t i = colon + 1; i < line.size(); ++i) {
    pf::SetTextAttr(On(line[i - 1] == '(' ? pf::kYellow : pf::kLightCyan));
    pf::PutChar(static_cast<unsigned char>(line[i]));
  }
}

}  // namespace

void SetUpScreen(Tool& tool) {
  // Rows 0 to 4, 5 to 21 and 22 to 24 fill the 25 lines without overlapping, so nothing beneath
  // these windows needs saving.
  pf::WindowSpec plain;
  plain.saveUnder = false;
  plain.top = 0, plain.bottom = 4;
  tool.windows.header = pf::DefineWindow(plain);
  plain.top = 5, plain.bottom = 21;
  tool.windows.text = pf::DefineWindow(plain);
  plain.top = 22, plain.bottom = 24;
  tool.windows.menu = pf::DefineWindow(plain);

  pf::WindowSpec box;
  box.left = 13, box.top = 10, box.right = 66, box.bottom = 12;
  box.textAttr = kBoxAttr;
  box.framed = true;
  box.frame = pf::kSingleDoubleFrame;
  box.frameAttr = kBoxAttr;
  // Only defined here; it is opened each time a box is shown.
  tool.windows.popup = pf::DefineWindow(box);

  pf::OpenWindow(tool.windows.header);
  pf::OpenWindow(tool.windows.text);
  pf::OpenWindow(tool.windows.menu);
}

void ClearFullScreen() {
  pf::SelectWindow(pf::kFullScreen);
  pf::SetTextAttr(pf::kGreyOnBlack);
  pf::ClearWindow();
}

// Opens the pop-up box with a notice or a question in it.
void OpenMessageBox(Tool& tool, std::string_view text, char defaultAnswer, bool question) {
  // InputBox leaves its title on the same window, so it is taken off first.
  pf::SetWindowTitle(tool.windows.popup, "", pf::TitlePlace::Top);
  pf::OpenWindow(tool.windows.popup);
  if (!question) {
    // Centres the notice: 20 characters give (53 - 20) / 2 = 16 blanks in front. The length is
    // made signed so that a notice wider than the box gives a negative pad, and thus none.
    int pad = (kPopupWidth + 1 - static_cast<int>(text.size())) / 2;
    if (pad > 0) pf::PutText(std::string(static_cast<std::size_t>(pad), ' '));
  } else {
    pf::ShowCursor(true);
  }
  pf::PutText(text);
  pf::PutChar(static_cast<unsigned char>(question ? defaultAnswer : ' '));
}

BoxAnswer MessageBox(Tool& tool, std::string_view text, char defaultAnswer, bool question) {
  pf::WindowId previous = pf::CurrentWindow();
  OpenMessageBox(tool, text, defaultAnswer, question);
  pf::KeyEvent key = pf::ReadKeyEvent(true);
  // The box is closed and the old window selected before the key is judged, so that each of the
  // returns below leaves the screen restored.
  pf::CloseWindow(tool.windows.popup);
  pf::ShowCursor(false);
  pf::SelectWindow(previous);
  if (key.extended) return BoxAnswer::No;
  if (key.code == 27) return BoxAnswer::Escape;
  if (!question) return BoxAnswer::No;
  // Return stands for the default answer, so it means Yes only when that is Y. Keys not named here
  // count as No.
  if (key.code == 'Y' || key.code == 'y' || (key.code == '\r' && defaultAnswer == 'Y'))
    return BoxAnswer::Yes;
  return BoxAnswer::No;
}

void Notice(Tool& tool, std::string_view text) { MessageBox(tool, text, ' ', false); }

void FailureNotice(Tool& tool, std::string_view notice, std::string_view detail) {
  tool.failed = true;
  if (tool.batch()) {
    pf::SetHangupExitCode(pf::kExitFailed);
    pf::ReportFailure(detail);
    // Without a terminal there is nobody to press a key, so the box is drawn and closed at once
    // instead of holding up the run. With one, the notice below waits as usual.
    if (!pf::InputIsTerminal()) {
      pf::WindowId previous = pf::CurrentWindow();
      OpenMessageBox(tool, notice, ' ', false);
      pf::Refresh();
      pf::CloseWindow(tool.windows.popup);
      pf::SelectWindow(previous);
      return;
    }
  }
  Notice(tool, notice);
}

std::string FailureDetail(const Tool& tool, std::string_view path, std::string_view what,
                          int error) {
  // Areas are counted from 0 in the program and from 1 on the screen and in the log.
  std::string text = tool.multiArea ? "area " + std::to_string(tool.currentArea + 1) + ": " : "";
  // The log names the file as the system knows it.
  std::optional<std::string> native = pf::ResolvePath(path);
  text += (native ? *native : std::string(path)) + " " + std::string(what);
  // An error of 0 means that there is no system reason to add.
  if (error != 0) text += ": " + std::string(std::strerror(error));
  return text;
}

BoxAnswer Ask(Tool& tool, std::string_view text, char defaultAnswer) {
  return MessageBox(tool, text, defaultAnswer, true);
}

bool InputBox(Tool& tool, std::string_view title, std::string_view prompt, std::string& value,
              std::size_t size, bool* typed) {
  pf::WindowId previous = pf::CurrentWindow();
  std::string framed = "\x10 " + std::string(title) + " \x11";
  pf::SetWindowTitle(tool.windows.popup, framed, pf::TitlePlace::Top);
  pf::OpenWindow(tool.windows.popup);
  pf::ClearWindow();
  pf::PutText(prompt);
  // The field never runs past the box: it gets the room beside the prompt,
  // with one place left for the cursor behind a full field.
  const std::size_t line = kPopupWidth;
  // The prompt "Go to Message No. : " has 20 characters, which leaves 52 - 20 - 1 = 31, so the 40
  // asked for becomes 31. A prompt of 51 or more still gets a field of one.
  std::size_t room = prompt.size() + 1 < line ? line - prompt.size() - 1 : 1;
  size = std::min(size, room);
  // The field is filled up with NUL characters. A value that fills it has no terminator, which is
  // why the length loop below also stops at size.
  std::vector<char> field(size, '\0');
  std::copy_n(value.begin(), std::min(value.size(), size), field.begin());
  users::EditOptions options;
  options.typed = typed;
  bool accepted = users::Edit(field, options);
  pf::ShowCursor(false);
  pf::CloseWindow(tool.windows.popup);
  pf::SelectWindow(previous);
  // A cancelled edit leaves the caller's value as it was.
  if (!accepted) return false;
  std::size_t length = 0;
  while (length < size && field[length] != '\0') ++length;
  value.assign(field.data(), length);
  return true;
}

std::string FormatHeaderDate(std::uint32_t packedDate, std::uint32_t seconds) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The year in two digits, its last two (stored as year - 1900).
  unsigned day = packedDate % 100, month = packedDate / 100 % 100, year = packedDate / 10000 % 100;
  const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
  char text[64];
  std::snprintf(text, sizeof text, "%2u %s %02u - %02u:%02u", day, name, year, seconds / 3600,
                seconds % 3600 / 60);
  return text;
}

void ShowHeaderRow(Tool& tool, int row) {
  const HeaderRecord& h = tool.browser.current;
  pf::WindowId previous = pf::CurrentWindow();
  pf::SelectWindow(tool.windows.header);
  pf::GotoXY(0, row);
  switch (row) {
    case 0:
      Put(" Message: ", pf::kCyan);
      // A number too wide for its four columns still keeps a blank before
      // the text number.
      Put(LeftJustified(std::to_string(tool.browser.number) + ' ', 4), pf::kLightGrey);
      Put("[" + std::to_string(h.textNumber) + "]", pf::kLightGrey);
      if (tool.multiArea) {
        Put("   (Area ", pf::kCyan);
        Put(std::to_string(tool.currentArea + 1) + ")", pf::kLightGrey);
      }
      pf::SetTextAttr(On(pf::kLightRed));
      if (h.isPrivate) pf::PutText(" < PRIVATE > ");
      // A message to ALL has no single addressee, so neither mark is shown for it.
      if (h.to != "ALL") pf::PutText(h.received ? " < Received > " : " < Not Received > ");
      pf::ClearToEndOfLine();
      pf::SelectWindow(previous);
      // Clearing to the end of the row has just wiped the total at column 65, so it is drawn
      // again.
      ShowTotal(tool);
      return;
    case 1:
      Put("    From: ", pf::kCyan);
      Put(LeftJustified(h.from, 45), FieldColour(tool, Filter::From));
      Put(FormatHeaderDate(h.date, h.time), pf::kLightGrey);
      break;
    case 2:
      Put("      To: ", pf::kCyan);
      Put(h.to, FieldColour(tool, Filter::To));
      break;
    case 3:
      Put(h.startsThread ? " Subject: " : "Reply to: ", pf::kCyan);
      Put(h.subject, FieldColour(tool, Filter::Subject));
      break;
  }
  if (row != 0) {
    pf::SetTextAttr(On(pf::kLightGrey));
    // Removes what a longer text of the message before left on this row.
    pf::ClearToEndOfLine();
  }
  pf::SelectWindow(previous);
}

void ShowTotal(Tool& tool) {
  pf::WindowId previous = pf::CurrentWindow();
  pf::SelectWindow(tool.windows.header);
  pf::GotoXY(65, 0);
  Put("Total: " + std::to_string(tool.browser.index.Count()), pf::kCyan);
  pf::SetTextAttr(On(pf::kLightGrey));
  pf::ClearToEndOfLine();
  pf::SelectWindow(previous);
}

void ShowHeader(Tool& tool) {
  for (int row = 0; row < 4; ++row) ShowHeaderRow(tool, row);
}

void ClearMessage(Tool& tool) {
  pf::WindowId previous = pf::CurrentWindow();
  for (pf::WindowId w : {tool.windows.header, tool.windows.text}) {
    pf::SelectWindow(w);
    pf::SetTextAttr(pf::kGreyOnBlack);
    pf::ClearWindow();
  }
  pf::SelectWindow(previous);
}

void ShowText(Tool& tool) {
  pf::WindowId previous = pf::CurrentWindow();
  pf::SelectWindow(tool.windows.text);
  pf::SetTextAttr(pf::kGreyOnBlack);
  pf::ClearWindow();
  std::optional<std::string> bytes =
      pf::ReadWholeFile(TextFilePath(tool.dirs, tool.browser.current.textNumber));
  // A text that cannot be read leaves the window blank.
  if (bytes) {
    // One line per line end, however long; only its first 78 characters show.
    std::vector<std::string> lines = pf::SplitLines(*bytes, bytes->size() + 1);
    int row = 0;
    for (const std::string& line : lines) {
      // Asked only when another line is waiting, so a text of exactly 16 lines ends without a
      // prompt.
      if (row == kPageLines) {
        pf::GotoXY(0, row);
        Put("More? ", pf::kLightCyan);
        Put("Y/N", pf::kYellow);
        pf::KeyEvent key = pf::ReadKeyEvent(true);
        // Y and Return go on; any other key ends the text here.
        if (key.extended || (key.code != 'Y' && key.code != 'y' && key.code != '\r')) break;
        pf::SetTextAttr(pf::kGreyOnBlack);
        pf::ScrollUp(kPageLines - 1);
        row = 1;
      }
      pf::SetTextAttr(pf::kGreyOnBlack);
      pf::GotoXY(0, row);
      pf::ClearToEndOfLine();
      pf::PutText(std::string_view(line).substr(0, kTextLineWidth));
      ++row;
    }
  }
  pf::SelectWindow(previous);
}

void DrawMenus(Tool& tool) {
  pf::WindowId previous = pf::CurrentWindow();
  pf::SelectWindow(tool.windows.menu);
  pf::SetTextAttr(pf::kGreyOnBlack);
  pf::ClearWindow();
  // The short command lists leave out the keys that Command ignores in new-mail mode.
  bool all = !tool.newMail();
  std::string edit =
      all ? "Edit: (K)ill (A)ns  (E)dit (R)ead (I)ncl (M)ake (S)ubj (F)rom (T)o (V)al (P)riv"
          : "Edit: (K)ill (A)ns  (E)dit (R)ead (I)ncl (V)al ";
  // Both texts must contain "(I)ncl " exactly, all 7 characters; if it were not found, erase would
  // throw.
  if (!tool.settings.multiArea) edit.erase(edit.find("(I)ncl "), 7);
  std::string move =
      all ? "Move: (N)ext (B)ack (G)oto (J)unk (O)rig (D)est (H)ead (+) (-) (=) (C)lr (Q)uit"
          : "Move: (N)ext (B)ack (Q)uit";
  pf::GotoXY(0, 0);
  PutCommandLine(edit);
  pf::GotoXY(0, 1);
  PutCommandLine(move);
  if (tool.multiArea) {
    pf::GotoXY(0, 2);
    Put("Area: ", pf::kCyan);
    Put(RightJustified(std::to_string(tool.currentArea + 1), 2), pf::kYellow);
    Put(" - ", pf::kCyan);
    Put(LeftJustified(tool.area().description, 62), pf::kLightRed);
  }
  pf::SelectWindow(previous);
}

}  // namespace qov::messages
