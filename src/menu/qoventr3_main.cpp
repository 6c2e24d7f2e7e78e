// QOVENTR3: the menu shell. The host starts it with the caller's values;
// it serves the sysop's menus from the current directory until the caller
// leaves the start menu, and always ends with exit code 0.
#include "menu/shell_state.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/shell_words.h"
#include "runtime/system_error.h"

using namespace qov;

namespace {

// The words listed here are parsed by ReadShellWords, not from this text, so a change to either
// has to be made in both.
constexpr platform::ProgramInfo kInfo{
    "qoventr3", "QOVENTR3 v3.57",
    "Usage: qoventr3 Ffirst Llast [AY] [HY] [NY] [Ddd-mm-yy] [Vversion] [Pnode]\n"
    "                [Slevel] [CN]\n"
    "The menu shell: the host starts it for a caller in the node's directory,\n"
    "and it shows the menus from QOVENTR3.MNU there until the caller leaves.\n"
    "  F, L       the caller's first and last name\n"
    "  AY HY NY   ANSI colour, hot keys, new caller\n"
    "  D          the date of the caller's last call\n"
    "  V          the host's version code (KM3: the member-list edition)\n"
    "  P, S       the node number and the caller's access level (0 to 65535),\n"
    "             for %NODE and the drop files of %DROPFILE\n"
    "  CN         no banner\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: always 0.\n"};

}  // namespace

int main(int argc, char** argv) {
  // Comes before the console is touched, so help and version text are dealt with while the
  // terminal is still in its normal mode.
  platform::HandleStandardOptions(argc, argv, kInfo);
  platform::StartConsole();
  runtime::InstallBreakFlagHandler();
  // The caller's line is raw from the first byte written.
  platform::EnterRawMode();
  // Set before any menu runs, because starting a door reports its failures through SystemError.
  runtime::SetSystemErrorStyle(runtime::SystemErrorStyle{menu::kProgramName, "^X1", "", "^C0"});

  runtime::ShellWordsReading parsed = runtime::ReadShellWords(platform::ArgumentWords(argc, argv));
  if (parsed.error != runtime::ShellWordsError::None) {
    // Written without colour codes, as the caller's colour mode has not been applied yet. The exit
    // code stays 0 even here.
    runtime::WriteDirect(runtime::ShellWordsMessage(parsed.error));
    runtime::LineEnd();
    runtime::LineEnd();
    platform::ExitProgram(0);
  }

  // One state serves the whole run; RunMenu works on it by reference.
  menu::ShellState state;
  state.caller = parsed.caller;
  // A copy, so that the reset after RunMenu follows the mode the run began with.
  bool colour = state.caller.colourMode;
  runtime::Colour().colourMode = colour;

  if (colour) runtime::ResetColour();
  if (state.caller.showBanner) {
    if (colour) {
      // The ANSI sequence that clears the screen; a caller without colour gets a plain line end
      // instead.
      runtime::WriteDirect("\x1b[2J");
    } else {
      runtime::LineEnd();
    }
    runtime::WriteCoded(std::string("^C0") + menu::kProgramName + " " + menu::kVersion);
    runtime::LineEnd();
    runtime::LineEnd();
  }
  menu::RunMenu(menu::kStartMenu, state);
  // Keeps the last menu's colours from spilling into what the host writes next.
  if (colour) runtime::ResetColour();
  platform::ExitProgram(0);
}
