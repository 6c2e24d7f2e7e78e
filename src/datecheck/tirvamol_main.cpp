// TIRVAMOL: exit code 0 when at least the given number of days have passed
// since the marker file's stamp and the time of day is past the given
// minute (the stamp then becomes now), 1 otherwise.
#include "datecheck/checker.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"

namespace {

constexpr qov::platform::ProgramInfo kInfo{"tirvamol", "TIRVAMOL V1.00",
                                           "Usage: tirvamol FILE [/DAYS-HH:MM]\nAnswers whether DAYS days (default 1) have passed since the marker FILE's\nstamp and the time of day is past HH:MM (default 00:00); when they have,\nFILE is stamped with the time of the run.\n  --help     show this text\n  --version  show the version\nExit status: 0 due (or FILE missing), 1 not due or a bad command line.\n"};

}  // namespace

int main(int argc, char** argv) {
  using namespace qov;
  platform::HandleStandardOptions(argc, argv, kInfo);
  platform::StartConsole();
  platform::SetBreakPolicy(platform::BreakPolicy::Exit);
  datecheck::Moment now = datecheck::ClockNow();
  int code = datecheck::RunChecker(datecheck::Checker::Tirvamol,
                                   platform::CommandWords(argc, argv), now);
  platform::ExitProgram(code);
}
