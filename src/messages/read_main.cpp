// QOVREAD3: the callers' message door.
#include "messages/read_door.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"

namespace {

// The version also stands in kVersion in read_door.cpp, which the banner shows; change both
// together. The usage text promises exit status 0, which main keeps.
constexpr qov::platform::ProgramInfo kInfo{
    "qovread3", "QOVREAD3 v3.56",
    "Usage: qovread3 [Ffirst] [Llast] [AY] [HY] [CN] [MY] [/DROP:path | /path]\n"
    "The message door: a caller reads the message areas open to him and writes\n"
    "messages and replies, on the base of QOVMESS3.CNF (read from the current\n"
    "directory or PATH).\n"
    "  F, L       the caller's first and last name\n"
    "  AY HY      ANSI colour, hot keys\n"
    "  CN         no banner\n"
    "  MY         only the notice of the new messages to the caller, then end\n"
    "  /DROP:path a host's DOOR32.SYS or DOOR.SYS: name and level, USER.HST\n"
    "  /path      not read for the level; letter words win over it\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: always 0.\n"};

}  // namespace

int main(int argc, char** argv) {
  // Handled before the console is started and before the words reach the door, which reads its own
  // letter words from them.
  qov::platform::HandleStandardOptions(argc, argv, kInfo);
  qov::platform::StartConsole();
  qov::messages::RunReader(qov::platform::ArgumentWords(argc, argv));
  // RunReader reports no result, so the status is the same whether the caller quit or the door
  // could not start.
  qov::platform::ExitProgram(0);
}
