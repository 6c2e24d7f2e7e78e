// QOVVIEW3: the file viewer door.
#include "platform/program_exit.h"
#include "platform/system.h"
#include "viewer/viewer_door.h"

int main(int argc, char** argv) {
  qov::viewer::RunViewer(qov::platform::CommandWords(argc, argv));
  qov::platform::ExitProgram(0);
}
