// Caller input. Keys come from the program's terminal without echo; what is
// echoed goes through PutChar (so it obeys the regions and pacing), while
// rub-outs and line ends are written directly.
#include "runtime/caller_input.h"

#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text_lines.h"
#include "runtime/colour_output.h"

namespace qov::runtime {
namespace {

// A longer line arrives in pieces that each count as a line for paging: 1000 characters make two,
// of 513 and 487.
constexpr std::size_t kShowLineSize = 513;
constexpr int kPageLines = 20;

// With bold "1", no blink, foreground "33" and background "40", the shell form gives ESC
// "[;1;33;40m" and the other ESC "[1;;33;40m".
std::string MoreRestore(const CurrentColour& c, bool shellForm) {
  std::string seq = "\x1b[";
  auto put = [&seq](std::string_view value, char after) {
    seq += value;
    seq += after;
  };
  if (shellForm) {
    seq += ';';
    put(c.bold, ';');
    if (!c.blink.empty()) put(c.blink, ';');
  } else {
    put(c.bold, ';');
    put(c.blink, ';');
  }
  put(c.foreground, ';');
  put(c.background, 'm');
  return seq;
}

}  // namespace

void InstallBreakFlagHandler() { platform::SetBreakPolicy(platform::BreakPolicy::Flag); }

bool CheckBreak() {
  Colour().terminal().BreakKeyTyped();
  // The answer comes from the flag itself, so a break set before this call counts too.
  return BreakFlag();
}

int ReadKey() { return Colour().terminal().ReadKey(false); }

// Without the skip, the scan code of an extended key would pass for a character: the up arrow's 72
// would read as "H".
int ReadPlainKey() {
  for (;;) {
    platform::KeyEvent key = platform::NextKeyEvent([] { return ReadKey(); });
    if (!key.extended) return key.code;
  }
}

std::string ReadLine(std::size_t size) {
  std::string line;
  for (;;) {
    int key = ReadPlainKey();
    if (key == '\r') return line;
    if (key == '\b') {
      if (!line.empty()) {
        WriteDirect("\b \b");
        line.pop_back();
      }
    } else if (key >= 32 && key <= 127 && line.size() < size) {
      line += static_cast<char>(key);
      PutChar(static_cast<char>(key));
    }
  }
}

char ReadAnswerKey(bool hotKeyMode) {
  if (hotKeyMode) return static_cast<char>(platform::AsciiUpperKey(ReadPlainKey()));
  std::string answer = ReadLine(1);
  return answer.empty() ? '\0' : platform::AsciiUpper(answer[0]);
}

char ReadCommand(const CommandPrompt& p) {
  auto writePrompt = [&p] {
    WriteCoded(p.lead);
    WriteCoded(p.prompt);
    WriteCoded(" ^C0");
  };
  LineEnd();
  writePrompt();
  for (;;) {
    char key = ReadAnswerKey(p.hotKeyMode);
    if (key == '\0') continue;  // RETURN alone is read again
    // "?" and "Q" must be in the accepted commands as well, or they are refused here before their
    // own branches.
    if (p.commands.find(key) == std::string_view::npos) {
      // In line mode ReadLine has already echoed the refused character; in hot-key mode nothing is
      // on the screen to rub out.
      if (!p.hotKeyMode) WriteDirect("\b \b");
      continue;
    }
    if (p.hotKeyMode) PutChar(key);
    if (key == '?') {
      LineEnd();
      LineEnd();
      if (!p.helpFile.empty() && platform::FileExists(p.helpFile)) {
        if (p.showHelp) {
          p.showHelp(p.helpFile);
        } else {
          ShowFile(p.helpFile);
        }
      } else {
        WriteCoded("^X1No Help Available.");
      }
      LineEnd();
      writePrompt();
      continue;
    }
    if (key == 'Q') {
      if (Colour().colourMode) ResetColour();
      // Q returns before lineEndAfter is looked at, so listing it there has no effect.
      return key;
    }
    if (p.lineEndAfter.find(key) != std::string_view::npos) LineEnd();
    return key;
  }
}

bool AskYesNo(std::string_view prompt, bool hotKeyMode) {
  WriteCoded("^C0");
  WriteCoded(prompt);
  WriteCoded(" ^C0");
  char key;
  for (;;) {
    key = ReadAnswerKey(hotKeyMode);
    if (key == 'Y' || key == 'N') break;
    if (!hotKeyMode) {
      // An empty answer echoed nothing: the blank keeps the rub-out in place.
      if (key == '\0') WriteDirect(" ");
      WriteDirect("\b \b");
    }
  }
  if (hotKeyMode) PutChar(key);
  WriteCoded("^C0");
  LineEnd();
  return key == 'Y';
}

bool AskYesNoShownDefault() {
  char key;
  for (;;) {
    platform::KeyEvent k = platform::NextKeyEvent([] { return Colour().terminal().ReadKey(true); });
    if (k.extended) continue;
    key = k.code == '\r' ? 'Y' : static_cast<char>(platform::AsciiUpperKey(k.code));
    if (key == 'Y' || key == 'N') break;
  }
  WriteCoded("^H");
  PutChar(key);
  LineEnd();
  return key == 'Y';
}

MoreAnswer AskMore(std::string_view prompt, char goKey, char stopKey, const MoreStyle& style) {
  ColourOutput& out = Colour();
  // Taken before the prompt's own colour codes can change the current colour.
  CurrentColour saved = out.currentColour;
  WriteCoded("^C0");
  if (!HasColourCode(prompt)) WriteCoded("^X8");
  WriteCoded(prompt);
  PutChar(' ');
  WriteCoded("^C0");
  char key;
  do {
    // Keys are compared in upper case, so goKey and stopKey must be given in upper case to be
    // recognised.
    key = static_cast<char>(platform::AsciiUpperKey(ReadPlainKey()));
  } while (key != goKey && key != stopKey && key != '\r');
  // This way out skips the restore below: the prompt stays and the colour is left as the closing
  // "^C0" set it.
  if (key == stopKey && style.keepPromptOnStop) {
    LineEnd();
    LineEnd();
    return MoreAnswer::Stop;
  }
  out.currentColour = saved;
  std::string clear;
  if (out.colourMode) clear = MoreRestore(saved, style.shellRestore);
  clear += '\r';
  // Blanks the prompt and the space after it. Colour codes count in the size, so the default
  // prompt's 15 characters give 16 blanks for 10 visible columns, which is more than enough.
  clear.append(prompt.size() + 1, ' ');
  clear += '\r';
  WriteDirect(clear);
  return key == stopKey ? MoreAnswer::Stop : MoreAnswer::GoOn;
}

ShowResult ShowFile(std::string_view name, const ShowFileOptions& options) {
  if (!options.before.empty()) WriteCoded(options.before);
  ShowResult result = ShowResult::Shown;
  {
    platform::LineReader reader(name, kShowLineSize);
    if (!reader.isOpen()) {
      result = ShowResult::Missing;
    } else {
      // Drops a break left from earlier work, which would otherwise end the showing after the
      // first line.
      SetBreakFlag(false);
      std::string line;
      int count = 0;
      while (reader.Next(line)) {
        WriteCodedLine(line);
        // The prompt comes right after the 20th line, before it is known whether another follows,
        // so a file of exactly 20 lines asks too.
        if (options.paging && ++count == kPageLines) {
          count = 0;
          if (AskMore(options.morePrompt, 'Y', 'N', options.more) == MoreAnswer::Stop) {
            result = ShowResult::Stopped;
            break;
          }
        }
        if (options.watchBreak) CheckBreak();
        // Tested even without watchBreak, since the flag can be set elsewhere. The result stays
        // Shown.
        if (BreakFlag()) break;
        SetBreakFlag(false);
      }
    }
  }
  if (!options.after.empty()) WriteCoded(options.after);
  // Runs for a missing or stopped file too, so it must look at the result.
  if (options.finish) options.finish(result);
  return result;
}

void WaitReturn(std::string_view prompt) {
  if (!HasColourCode(prompt)) WriteCoded("^X8");
  WriteCoded(prompt);
  WriteCoded("^C0");
  while (ReadPlainKey() != '\r') {
  }
  WriteCoded("^C0");
  LineEnd();
}

}  // namespace qov::runtime
