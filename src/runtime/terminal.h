// The caller's terminal as the door runtime sees it: bytes out, keys in,
// pauses and the end of the program. The console implementation goes to the
// platform layer; tests put a scripted terminal in its place.
#pragma once

#include <string_view>

namespace qov::runtime {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Output, in order; may be buffered until Flush.
  virtual void Write(std::string_view bytes) = 0;
  virtual void Flush() = 0;
  // Sleeps (output written so far is flushed first by the caller).
  virtual void Sleep(int milliseconds) = 0;
  // One key without echo; an extended key gives 0 and then its scan code.
  // With watchBreak a Ctrl-C raises the break event instead of being a key.
  virtual int ReadKey(bool watchBreak) = 0;
  // True when the caller typed Ctrl-C while output was going out (the key
  // is taken from the input); raises the program's break event.
  virtual bool BreakKeyTyped() = 0;
  // Ends the program with exit code 0 (a ^Z code). A scripted terminal
  // records the request and returns.
  virtual void EndProgram() = 0;
};

// The console of the platform layer.
Terminal& ConsoleTerminal();

}  // namespace qov::runtime
