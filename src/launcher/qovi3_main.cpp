// QOVI3: builds the host's command line from its parameters, starts
// "KEVARDON.EXE" from the current directory, waits for it and shows the line
// it used. The exit code is always 0.
#include <string>
#include <vector>

#include "launcher/directory_search.h"
#include "launcher/host_command.h"
#include "platform/console.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/system.h"

namespace {

using namespace qov::launcher;
using namespace qov::platform;

[[noreturn]] void EndWith(const std::string& message) {
  ConsoleWrite("\r\n\r\n" + message + "\r\n");
  ExitProgram(0);
}

}  // namespace

int main(int argc, char** argv) {
  SetBreakPolicy(BreakPolicy::Exit);
  ConsoleWrite("QOVI3 3.02\r\nPlease wait..");

  LaunchPlan plan = PlanLaunch(CommandWords(argc, argv));
  std::string line;
  switch (plan.form) {
    case LaunchForm::InvalidParameter: EndWith("Invalid parameter entered.");
    case LaunchForm::TooManyEntries: EndWith("Too many entries");
    case LaunchForm::Pass: line = plan.hostCommand; break;
    case LaunchForm::Search: {
      auto numbers = SearchDirectoryFile(plan.directoryFile, plan.searchWords);
      if (!numbers) EndWith("Unable to find " + UpperCase(plan.directoryFile) + " directory.");
      line = SearchCommandLine(plan.hostCommand, *numbers);
      break;
    }
  }

  // Split at blanks only, so the commas after the record numbers reach the
  // host as typed.
  if (!RunProgram("KEVARDON.EXE", TailWords(line))) {
    ConsoleWrite(" Unable to run Kevardon\r\n");
  } else {
    ConsoleWrite(line + "\r\n");
  }
  ExitProgram(0);
}
