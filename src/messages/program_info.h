// What qovmess3 says of itself for --help and --version.
#pragma once

#include "platform/batch_run.h"

namespace qov::messages {

// Gathers the program's name, version line and usage text in one compile-time constant. Being
// inline, it stays a single object however many sources include it. The usage literals join into
// one string, so each line brings its own line break.
inline constexpr platform::ProgramInfo kProgramInfo{
    "qovmess3", "QOVMESS3 V3.56",
    "Usage: qovmess3 [/A | AREA | /Kdd/mm/yy | /Ddd/mm/yy]\n"
    "The message base on this terminal, with QOVMESS3.CNF from the current\n"
    "directory or PATH. Without an argument: new mail to the sysop.\n"
    "  /A         every message of every area\n"
    "  AREA       start in that area, with all its messages\n"
    "  /Kdate     offer old private mail that has been read for killing\n"
    "  /Ddate     remove the messages written before the date (one Y per area\n"
    "             on standard input)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "See the manual page for the exit status.\n"};

}  // namespace qov::messages
