/*
 * Types a file on the terminal, acting on the caret codes in its text. TypeFile reads it piece by
 * piece, TypeLine splits each piece into codes and characters, and ScreenPut sends the characters
 * to the teletype in the current attribute. Colours carry over from line to line, while the
 * regions and the delay end with the piece that set them. Keys, pauses and output go through
 * TyperIo.
 */
#include "typer/typer.h"

#include <cctype>

#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/system.h"
#include "platform/text_lines.h"

namespace qov::typer {
namespace {

namespace pf = qov::platform;

// ANSI colour number to PC colour number.
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Lines are handed on in pieces of this length.
constexpr std::size_t kPieceLength = 501;
constexpr int kPageLines = 24;

}  // namespace

TyperIo ConsoleIo() {
  TyperIo io;
  io.write = [](std::string_view bytes) { pf::ConsoleWriteRaw(bytes); };
  io.readKey = [] { return pf::ReadKey(true); };
  io.sleepMs = [](int ms) { pf::SleepMs(ms); };
  io.beforeWait = [] { pf::ConsoleFlush(); };
  io.checkBreak = [] { pf::TakeBreakKey(); };
  return io;
}

// The parameter io has been moved from by the time tty_ is built, so the sink is taken from the
// member; io_ must stay declared before tty_.
Typer::Typer(bool ttyMode, TyperIo io, bool utf8)
    : ttyMode_(ttyMode), io_(std::move(io)), tty_(io_.write, utf8) {}

// Packs the colour state into a PC attribute byte: blink in bit 7, background in bits 4 to 6,
// bright in bit 3, foreground below. Bright 6 on 1 gives 16 + 8 + 6 = 30.
void Typer::Recompute() {
  textAttribute_ = static_cast<unsigned char>(((blinkOn_ ? 8 : 0) + backColour_) * 16 +
                                              (brightOn_ ? 8 : 0) + foreColour_);
}

void Typer::ScreenPut(unsigned char ch) {
  if (!ttyMode_ && plainOnlyRegion_) return;
  if (ttyMode_ && ansiOnlyRegion_) return;
  if (charDelay_ > 0) {
    io_.checkBreak();
    // Flushed before the pause, so that the characters already typed show one by one.
    io_.beforeWait();
    io_.sleepMs(charDelay_);
  }
  tty_.Put(ch, textAttribute_);
}

void Typer::ColourChange(int n) {
  if (ttyMode_ || plainOnlyRegion_) return;
  if (n == 0) {
    foreColour_ = 7;
    backColour_ = 0;
    brightOn_ = blinkOn_ = false;
  } else if (n == 1) {
    brightOn_ = true;
  } else if (n == 2) {
    brightOn_ = false;
  } else if (n == 5) {
    blinkOn_ = true;
  } else if (n == 7) {
    foreColour_ = 0;
    backColour_ = 7;
  } else if (n == 8) {
    foreColour_ = backColour_ = 0;
  } else if (n >= 30 && n <= 37) {
    // ANSI and PC number the colours differently: 34 takes entry 4, which is PC colour 1, blue.
    foreColour_ = kPcOfAnsi[n - 30];
  } else if (n >= 40 && n <= 47) {
    backColour_ = kPcOfAnsi[n - 40];
  }
  Recompute();
}

// Up to two digits right after a code letter; none is 0.
int Typer::ReadNumber(std::string_view text, std::size_t& i) {
  int n = 0;
  // Leaves i after the digits taken, so a third digit is typed as text: "^C315" sets colour 31 and
  // types "5".
  for (int digits = 0; digits < 2 && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
       ++digits) {
    n = n * 10 + (text[i++] - '0');
  }
  return n;
}

bool Typer::TypeLine(std::string_view text) {
  // Counts characters since the last tab stop for ^I: after 3 of them it types 5 blanks.
  // Characters that ScreenPut drops count too.
  int counter = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (counter == 8) counter = 0;
    char c = text[i++];
    if (c != '^') {
      ScreenPut(static_cast<unsigned char>(c));
      ++counter;
      continue;
    }
    char code = i < text.size() ? pf::AsciiUpper(text[i++]) : '\0';
    switch (code) {
      case 'A': ansiOnlyRegion_ = !ansiOnlyRegion_; break;
      case 'C': ColourChange(ReadNumber(text, i)); break;
      case 'D': charDelay_ = ReadNumber(text, i) * 10; break;
      case 'G': tty_.Plain("\a"); break;
      case 'H':
        if (tty_.column() > 0) {
          tty_.Left();
          // The blank moves the cursor on only if ScreenPut lets it through, so the column decides
          // whether to step back again.
          int column = tty_.column();
          ScreenPut(' ');
          while (tty_.column() > column) tty_.Left();
          --counter;
        }
        break;
      case 'I':
        for (int n = 8 - counter; n > 0; --n) ScreenPut(' ');
        counter = 0;
        break;
      case 'J': ScreenPut('\n'); break;
      case 'L':
        tty_.ClearScreen();
        counter = 0;
        break;
      case 'M':
        ScreenPut('\r');
        counter = 0;
        break;
      case 'P':
        io_.beforeWait();
        while (io_.readKey() != 13) {
        }
        ScreenPut('\r');
        break;
      case 'T': plainOnlyRegion_ = !plainOnlyRegion_; break;
      // Stops the whole file, not just this line, as TypeFile returns on false.
      case 'Z': return false;
      case '^':
        ScreenPut('^');
        ++counter;
        break;
      default: break;  // the caret and the character vanish
    }
  }
  ansiOnlyRegion_ = plainOnlyRegion_ = false;
  charDelay_ = 0;
  return true;
}

// True when the sysop wants more.
bool Typer::MorePrompt() {
  bool bright = brightOn_, blink = blinkOn_;
  int fore = foreColour_, back = backColour_;
  unsigned char attr = textAttribute_;
  // The TypeLine before this one has ended any region and delay, so the prompt is shown in both
  // modes and without pauses.
  TypeLine("More Y/N: ");
  io_.beforeWait();
  for (;;) {
    pf::KeyEvent event = pf::NextKeyEvent(io_.readKey);
    if (event.extended) continue;
    int key = pf::AsciiUpperKey(event.code);
    if (key == 'N') return false;
    if (key == 'Y' || key == 13) break;
  }
  // Twelve blanks cover the ten characters of the prompt, and the next line starts in its place.
  tty_.Plain("\r            \r");
  brightOn_ = bright;
  blinkOn_ = blink;
  foreColour_ = fore;
  backColour_ = back;
  textAttribute_ = attr;
  return true;
}

Typer::FileResult Typer::TypeFile(const std::string& fileName) {
  pf::LineReader reader(fileName, kPieceLength, pf::CtrlZRule::EndsLineOrFile);
  if (!reader.isOpen()) {
    tty_.Plain("Unable to open " + fileName + "\r\n\r\n");
    return FileResult::NotOpened;
  }
  std::string line;
  int lines = 0;
  while (reader.Next(line)) {
    io_.checkBreak();
    if (!TypeLine(line)) return FileResult::Typed;
    tty_.Plain("\r\n");
    // Each piece of an overlong line gets its own line end and counts as a line here.
    if (++lines == kPageLines) {
      if (!MorePrompt()) break;
      lines = 0;
    }
  }
  foreColour_ = 7;
  backColour_ = 0;
  Recompute();
  ScreenPut(' ');
  return FileResult::Typed;
}

}  // namespace qov::typer
