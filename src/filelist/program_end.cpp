/*
 * Ends the program in one place, remembering whether the local screen was started so that it is
 * only torn down if it was.
 */
#include "filelist/program_end.h"

#include <string>

#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/screen.h"

namespace qov::filelist {

namespace pf = qov::platform;

namespace {
bool screenStarted = false;
}

void StartLocalScreen() {
  pf::StartScreen();
  screenStarted = true;
}

void EndProgram(std::string_view message, int status) {
  if (screenStarted) {
    pf::ResetScreen();
    pf::SelectWindow(pf::kFullScreen);
    pf::SetTextAttr(pf::kGreyOnBlack);
    pf::ClearWindow();
    pf::ShowCursor(true);
    if (!message.empty()) pf::PutTextAt(0, 0, message, pf::kGreyOnBlack);
    pf::EndScreen();
  }
  // Written after EndScreen, so that the message outlasts the full screen.
  if (!message.empty()) pf::ConsoleWrite(std::string(message) + "\r\n");
  // FailRun must not return, or the run would end with status 0.
  if (status != 0) pf::FailRun(message, status);
  pf::ExitProgram(0);
}

}  // namespace qov::filelist
