// A tiny console program for the console tests: prints each key it reads as
// a number, and "bye" from its exit handler.
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/program_exit.h"

using namespace qov::platform;

int main(int argc, char** argv) {
  StartConsole();
  bool watch = argc > 1 && std::string(argv[1]) == "watch";
  bool exitOnBreak = argc > 1 && std::string(argv[1]) == "exit";
  SetBreakPolicy(exitOnBreak ? BreakPolicy::Exit : BreakPolicy::Flag);
  AddExitHandler([] { ConsoleWrite("bye\r\n"); });
  // A rewrite under way when the caller hangs up.
  bool rewrite = argc > 1 && std::string(argv[1]) == "rewrite";
  static ReplaceFile* pending = nullptr;
  if (rewrite) {
    pending = new ReplaceFile("OUT.TXT");
    if (!pending->Write("new")) return 4;
  }
  if (argc > 2 && std::string(argv[1]) == "redirect") {
    // Output into the named file; it is completed only on the key c.
    if (!RedirectOutputToFile(argv[2])) return 2;
    ConsoleWrite(std::string(200000, 'n'));
    ConsoleFlush();
    if (ReadKey() == 'c' && !RestoreConsoleOutput()) return 3;
    ExitProgram(0);
  }
  if (argc > 1 && std::string(argv[1]) == "child") {
    // Waits for a child program that takes its time.
    ConsoleWrite("waiting\r\n");
    ConsoleFlush();
    RunProgram("/bin/sleep", {"30"});
    ConsoleWrite("back\r\n");
    ExitProgram(0);
  }
  if (argc > 1 && std::string(argv[1]) == "flood") {
    // Numbered lines, far more than a terminal holds, then the end mark.
    for (int i = 0; i < 20000; ++i) ConsoleWrite(std::to_string(100000 + i) + "\r\n");
    ConsoleWrite("end\r\n");
    ExitProgram(0);
  }
  if (argc > 1 && std::string(argv[1]) == "clear") {
    // A clear-screen sequence split over two writes, then one whole.
    ConsoleWrite("\x1b[2");
    ConsolePut('J');
    ConsoleWrite("\x1b\x1b[2Jz");
    ExitProgram(0);
  }
  for (;;) {
    int key = ReadKey(watch);
    ConsoleWrite(std::to_string(key) + (BreakFlag() ? "!" : "") + " ");
    SetBreakFlag(false);
    if (key == 'q') break;
  }
  ConsoleWrite("\xc4\r\n");
  ExitProgram(0);
}
