// What qovuser3 says of itself for --help and --version.
#pragma once

#include "platform/batch_run.h"

namespace qov::users {

// Handed to HandleStandardOptions at the top of main, before the console is started. The wording
// "more than DAYS days" matches the strict comparison in Expired: a last call exactly DAYS days
// back is kept. Keep the modes listed here in step with ParseToolCommand.
inline constexpr platform::ProgramInfo kProgramInfo{
    "qovuser3", "QOVUSER3 V3.56",
    "Usage: qovuser3 [NAME] [HN] | /N:DAYS | /P:DAYS | /H\n"
    "The user file USER.HST on this terminal; the first line of QOVUSER3.CNF\n"
    "(current directory or PATH) is the host main directory that holds it.\n"
    "  NAME       browse from the first user whose name holds it\n"
    "  HN         commands typed as lines\n"
    "  /N:DAYS    remove every user who has not called for more than DAYS days\n"
    "  /P:DAYS    the same, asking Y/N for each one\n"
    "  /H         the usage text\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "See the manual page for the exit status.\n"};

}  // namespace qov::users
