// TIRVAMOL: exit code 0 when at least the given number of days have passed
// since the marker file's stamp and the time of day is past the given
// minute (the stamp then becomes now), 1 otherwise.
#include "datecheck/checker.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  using namespace qov;
  platform::SetBreakPolicy(platform::BreakPolicy::Exit);
  datecheck::Moment now = datecheck::ClockNow();
  int code = datecheck::RunChecker(datecheck::Checker::Tirvamol,
                                   platform::CommandWords(argc, argv), now);
  platform::ExitProgram(code);
}
