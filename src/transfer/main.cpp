// QOVXFER3: the transfer door.
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "transfer/transfer_door.h"

namespace {

constexpr qov::platform::ProgramInfo kInfo{
    "qovxfer3", "QOVXFER3 v1.00",
    "Usage: qovxfer3 [Ffirst] [Llast] [AY] [HY] [EY] [CN] [Vversion]\n"
    "                [/DROP:path | /path]\n"
    "The transfer door: the caller downloads files of the file areas he may\n"
    "download from, and his mailbag, and uploads files into the upload area,\n"
    "with ZMODEM, YMODEM or XMODEM (sz and rz of lrzsz) on his own line. Reads\n"
    "QOVXFER3.CNF from the current directory or PATH; each transfer is a line\n"
    "in HOST.LOG.\n"
    "  F, L       the caller's first and last name\n"
    "  AY HY EY   ANSI colour, hot keys, expert prompt\n"
    "  CN         no banner\n"
    "  V          the host's version code (KM3: the member-list edition)\n"
    "  /DROP:path a host's DOOR32.SYS or DOOR.SYS: name, colour, node and level\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Environment: QOV_MAILBAG (the call's own mailbag, set by qovnode),\n"
    "QOV_NODE and QOV_NODE_DIR (the node of the call).\n"
    "Exit status: always 0.\n"};

}  // namespace

// Standard options are handled before the console starts and before the door reads its words.
int main(int argc, char** argv) {
  qov::platform::HandleStandardOptions(argc, argv, kInfo);
  qov::platform::StartConsole();
  // Comes back when the caller quits, and also when the door's words give no start values; both go
  // on to the same exit.
  qov::transfer::RunTransferDoor(qov::platform::ArgumentWords(argc, argv));
  // Leaves through the platform's exit, as a fatal SystemError does from inside the door, so the
  // status is 0 on these paths too.
  qov::platform::ExitProgram(0);
}
