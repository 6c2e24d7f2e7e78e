// QOVTYPE3: types a colour-coded text file on the local screen. A file that
// cannot be read, or a bad command line, ends it with a non-zero status.
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/renderer.h"
#include "typer/typer.h"

namespace {

namespace pf = qov::platform;

constexpr std::size_t kMaxFileName = 129;

constexpr pf::ProgramInfo kInfo{
    "qovtype3", "QOVTYPE3 V3.55",
    "Usage: qovtype3 FILE [/T]\n"
    "Types the colour-coded FILE on this terminal, with More Y/N after every\n"
    "24 lines.\n"
    "  /T         grey on black, as a plain terminal shows it\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 typed, 1 the file could not be read, 2 a bad command line.\n"};

void Usage() {
  pf::ConsoleWrite(
      "\r\n"
      "QOVTYPE3 V3.55\r\n"
      "\r\n"
      "Correct Syntax is :-\r\n"
      "\r\n"
      "  QOVTYPE3 <pathname> (/T)\r\n"
      "\r\n"
      "Where <pathname> is the name of the file to be typed to screen and\r\n"
      "/T is optional and will produce a monochrome TTY type of display.\r\n"
      "\r\n");
}


}  // namespace

int main(int argc, char** argv) {
  pf::HandleStandardOptions(argc, argv, kInfo);
  pf::StartConsole();
  pf::SetBreakPolicy(pf::BreakPolicy::Exit);
  pf::UseLocalTerminal();
  std::vector<std::string> args(argv + 1, argv + argc);
  bool ttyMode = false;
  bool usage = args.empty() || args.size() > 2;
  if (args.size() == 2) {
    const std::string& sw = args[1];
    ttyMode = sw.size() >= 2 && sw[0] == '/' && (sw[1] == 'T' || sw[1] == 't');
    usage = !ttyMode;
  }
  if (!usage) {
    const std::string& name = args[0];
    usage = name.rfind("?", 0) == 0 || name.rfind("/?", 0) == 0;
  }
  if (usage) {
    Usage();
    // Asking for the usage text is no failure.
    if (!args.empty() && (args[0].rfind("?", 0) == 0 || args[0].rfind("/?", 0) == 0)) {
      pf::ExitProgram(0);
    }
    pf::FailRun("Correct Syntax is : QOVTYPE3 <pathname> (/T)", pf::kExitBadCommand);
  }
  std::string fileName = pf::AsciiUpper(args[0]).substr(0, kMaxFileName);

  qov::typer::Typer typer(ttyMode, qov::typer::ConsoleIo(), pf::TerminalWantsUtf8());
  // The colours go back to the terminal's own however the program ends.
  pf::AddExitHandler([&typer] { typer.teletype().Finish(); });
  pf::SetEmergencyRestore("\x1b[0m");
  if (typer.TypeFile(fileName) == qov::typer::Typer::FileResult::NotOpened) {
    pf::FailRun("Unable to open " + fileName);
  }
  pf::ExitProgram(0);
}
