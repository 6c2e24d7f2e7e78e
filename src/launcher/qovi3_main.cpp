// QOVI3: builds the host's command line from its parameters, starts
// "KEVARDON.EXE" from the current directory, waits for it and shows the line
// it used. A host that could not be started, a directory file that cannot
// be read or a bad command line end it with a non-zero status.
#include <string>
#include <vector>

#include "launcher/directory_search.h"
#include "launcher/host_command.h"
#include "platform/ascii.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/system.h"

namespace {

using namespace qov::launcher;
using namespace qov::platform;

constexpr ProgramInfo kInfo{
    "qovi3", "QOVI3 3.02",
    "Usage: qovi3 [/QFILE.DIR] NAME...\n"
    "       qovi3 /MSCRIPT.TXT [WORD...]\n"
    "       qovi3 /HOPTION\n"
    "Builds the host's command line, starts KEVARDON.EXE (or kevardon) from the\n"
    "current directory, waits for it and shows the line it was given. NAMEs are\n"
    "looked up in KEVARDON.DIR, or in FILE.DIR.\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "On a caller's line (QOV_NODE set) the host is never started.\n"
    "Exit status: 0 the host ran, 1 the directory file or the host could not be\n"
    "found or the run is on a caller's line, 2 a bad command line.\n"};

[[noreturn]] void EndWith(const std::string& message, int status) {
  ConsoleWrite("\r\n\r\n" + message + "\r\n");
  FailRun(message, status);
}

}  // namespace

int main(int argc, char** argv) {
  HandleStandardOptions(argc, argv, kInfo);
  StartConsole();
  SetBreakPolicy(BreakPolicy::Exit);
  ConsoleWrite("QOVI3 3.02\r\nPlease wait..");
  // The host is the sysop's program, started on the sysop's own console.
  if (OnCallersLine()) EndWith("The host cannot be started from a caller's line.", kExitFailed);

  LaunchPlan plan = PlanLaunch(CommandWords(argc, argv));
  std::string line;
  switch (plan.form) {
    case LaunchForm::InvalidParameter: EndWith("Invalid parameter entered.", kExitBadCommand);
    case LaunchForm::TooManyEntries: EndWith("Too many entries", kExitBadCommand);
    case LaunchForm::Pass: line = plan.hostCommand; break;
    case LaunchForm::Search: {
      auto numbers = SearchDirectoryFile(plan.directoryFile, plan.searchWords);
      if (!numbers) {
        EndWith("Unable to find " + AsciiUpper(plan.directoryFile) + " directory.", kExitFailed);
      }
      line = SearchCommandLine(plan.hostCommand, *numbers);
      break;
    }
  }

  // Split at blanks only, so the commas after the record numbers reach the
  // host as typed.
  if (!RunProgram("KEVARDON.EXE", TailWords(line))) {
    ConsoleWrite(" Unable to run Kevardon\r\n");
    FailRun("Unable to run Kevardon");
  } else {
    ConsoleWrite(line + "\r\n");
  }
  ExitProgram(0);
}
