// What the shell knows of its caller: only the words the host put on the
// command line (runtime/shell_words.h reads them). No user file is read;
// the menu flags, the screen and the door command lines all work from
// these values.
#pragma once

#include "runtime/shell_words.h"

namespace qov::menu {

using CallerInfo = runtime::ShellCallerInfo;
using ShortDate = runtime::ShortDate;

}  // namespace qov::menu
