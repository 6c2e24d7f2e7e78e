// QOVFIND3: the file finder door.
#include "finder/finder_door.h"
#include "platform/program_exit.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  qov::finder::RunFinder(qov::platform::CommandWords(argc, argv));
  qov::platform::ExitProgram(0);
}
