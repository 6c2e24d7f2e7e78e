// QOVVIEW3: the file viewer door.
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "viewer/viewer_door.h"

namespace {

constexpr qov::platform::ProgramInfo kInfo{
    "qovview3", "QOVVIEW3 v3.55",
    "Usage: qovview3 [AY] [HY] [EY] [BY] [CN] [/DROP:path | /path]\n"
    "       qovview3 AE\n"
    "The file viewer door: offers the text files listed in QOVVIEW3.CNF (from\n"
    "the current directory or PATH) and searches one of them.\n"
    "  AY HY EY   ANSI colour, hot keys, expert prompt\n"
    "  BY         searches blocked\n"
    "  CN         no banner and no intro file\n"
    "  AE         convert a coded file into ANSI text\n"
    "  /DROP:path a host's DOOR32.SYS or DOOR.SYS (a path beginning with / also\n"
    "  /path      alone): colour and node; letter words win over it\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: always 0.\n"};

}  // namespace

int main(int argc, char** argv) {
  // Comes before StartConsole and RunViewer, so the standard options are dealt with before the
  // door touches the console or looks for its configuration.
  qov::platform::HandleStandardOptions(argc, argv, kInfo);
  qov::platform::StartConsole();
  qov::viewer::RunViewer(qov::platform::ArgumentWords(argc, argv));
  // RunViewer returns after Q, after a conversion, or at once when the words give no start values.
  // Each of these ends with status 0, as does the exit for a missing configuration file inside
  // StartUp.
  qov::platform::ExitProgram(0);
}
