// DAGVISOR: exit code 0 when the job guarded by the marker file has not yet
// been due today, 1 when it has; the file's stamp becomes now.
#include "datecheck/checker.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"

namespace {

constexpr qov::platform::ProgramInfo kInfo{"dagvisor", "DAGVISOR V1.00",
                                           "Usage: dagvisor FILE\nAnswers whether a job guarded by the marker FILE (any existing file) is due\ntoday, and stamps FILE with the time of the run.\n  --help     show this text\n  --version  show the version\nExit status: 0 due (the first run today, or FILE missing), 1 not due or a\nbad command line.\n"};

}  // namespace

int main(int argc, char** argv) {
  using namespace qov;
  platform::HandleStandardOptions(argc, argv, kInfo);
  platform::StartConsole();
  platform::SetBreakPolicy(platform::BreakPolicy::Exit);
  datecheck::Moment now = datecheck::ClockNow();
  int code = datecheck::RunChecker(datecheck::Checker::Dagvisor,
                                   platform::CommandWords(argc, argv), now);
  platform::ExitProgram(code);
}
