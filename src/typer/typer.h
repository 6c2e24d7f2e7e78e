// Typing a colour-coded text file on the local screen.
//
// The host's colour codes ("^C31", "^A", "^T", ...) become text attributes;
// in monochrome ("/T") mode everything is grey on black and the parts of the
// text meant for plain terminals are shown instead of the ANSI ones. The
// colour state runs through the whole file; the regions and the delay start
// afresh with every line. Output and keys go through TyperIo, so the core
// can be driven without a terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "typer/teletype.h"

namespace qov::typer {

struct TyperIo {
  Teletype::Sink write;              // every byte for the terminal
  std::function<int()> readKey;      // one key without echo
  std::function<void(int)> sleepMs;  // the ^D delay
  std::function<void()> beforeWait;  // output must be out (flush) before a wait
  std::function<void()> checkBreak;  // a Ctrl-C typed meanwhile ends the program
};

// The platform's console, keys and clock.
TyperIo ConsoleIo();

class Typer {
 public:
  Typer(bool ttyMode, TyperIo io, bool utf8);

  // One character on the screen, unless a region hides it.
  void ScreenPut(unsigned char ch);
  // One line of coded text; false when a ^Z ends the program.
  bool TypeLine(std::string_view text);
  // Types the file page by page: Typed (also when the sysop stops at a More
  // prompt or a ^Z ends it) or NotOpened.
  enum class FileResult { Typed, NotOpened };
  FileResult TypeFile(const std::string& fileName);

  unsigned char textAttribute() const { return textAttribute_; }
  Teletype& teletype() { return tty_; }

 private:
  void Recompute();
  void ColourChange(int n);
  int ReadNumber(std::string_view text, std::size_t& i);
  bool MorePrompt();

  bool ttyMode_;
  TyperIo io_;
  Teletype tty_;
  int foreColour_ = 7;
  int backColour_ = 0;
  bool brightOn_ = false;
  bool blinkOn_ = false;
  unsigned char textAttribute_ = 7;
  bool ansiOnlyRegion_ = false;
  bool plainOnlyRegion_ = false;
  int charDelay_ = 0;
};

}  // namespace qov::typer
