// QOVFIND3: the file finder door.
#include "finder/finder_door.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"

namespace {

// Adjacent literals join into one string, so each row of the text carries its own line end. The
// exit status row has to agree with what main passes to ExitProgram.
constexpr qov::platform::ProgramInfo kInfo{
    "qovfind3", "QOVFIND3 v3.56",
    "Usage: qovfind3 [Ffirst] [Llast] [AY] [HY] [EY] [CN] [MY] [Vversion]\n"
    "                [/DROP:path | /path]\n"
    "The file finder door: searches the file list of every file area the caller\n"
    "may see and can add the lines found to MAILBAG.MSG. Reads QOVFIND3.CNF from\n"
    "the current directory or PATH.\n"
    "  F, L       the caller's first and last name\n"
    "  AY HY EY   ANSI colour, hot keys, expert prompt\n"
    "  CN         no banner\n"
    "  MY         unattended: every visible line into the mailbag\n"
    "  V          the host's version code (KM3: the member-list edition)\n"
    "  /DROP:path a host's DOOR32.SYS or DOOR.SYS (any path form; a path\n"
    "  /path      beginning with / also alone): name, colour, node and level,\n"
    "             USER.HST not read; letter words win over it\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: always 0.\n"};

}  // namespace

// The standard options are handled before the console is started, and the console is started
// before the door runs. RunFinder returns nothing, so how the door ended cannot reach the exit
// status.
int main(int argc, char** argv) {
  qov::platform::HandleStandardOptions(argc, argv, kInfo);
  qov::platform::StartConsole();
  qov::finder::RunFinder(qov::platform::ArgumentWords(argc, argv));
  // Constant 0, as the usage text tells whoever starts the door.
  qov::platform::ExitProgram(0);
}
