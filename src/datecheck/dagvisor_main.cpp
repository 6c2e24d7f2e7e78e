// DAGVISOR: exit code 0 when the job guarded by the marker file has not yet
// been due today, 1 when it has; the file's stamp becomes now.
#include "datecheck/checker.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  using namespace qov;
  platform::SetBreakPolicy(platform::BreakPolicy::Exit);
  datecheck::Moment now = datecheck::ClockNow();
  int code = datecheck::RunChecker(datecheck::Checker::Dagvisor,
                                   platform::CommandWords(argc, argv), now);
  platform::ExitProgram(code);
}
