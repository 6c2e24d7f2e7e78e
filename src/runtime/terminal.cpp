// The console terminal: the platform's buffered output and key reads.
#include "runtime/terminal.h"

#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"

namespace qov::runtime {
namespace {

class Console final : public Terminal {
 public:
  void Write(std::string_view bytes) override { platform::ConsoleWrite(bytes); }
  void Flush() override { platform::ConsoleFlush(); }
  void Sleep(int milliseconds) override { platform::SleepMs(milliseconds); }
  int ReadKey(bool watchBreak) override { return platform::ReadKey(watchBreak); }
  bool BreakKeyTyped() override { return platform::TakeBreakKey(); }
  // A ^Z in a text is its planned end: output going into a file keeps what
  // was written up to it.
  void EndProgram() override {
    // A door ends with 0 whatever happened; output that could not be
    // written completely leaves the old file in place.
    (void)platform::RestoreConsoleOutput();
    platform::ExitProgram(0);
  }
};

}  // namespace

Terminal& ConsoleTerminal() {
  static Console console;
  return console;
}

}  // namespace qov::runtime
