// QOVATYP3: shows a colour-coded text file to the caller page by page, or
// converts it into a file of ANSI text. As a door it always ends with status
// 0; a conversion that could not be made ends with a non-zero one.
#include <string>

#include "converter/command_line.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::converter {
namespace {

using namespace qov::runtime;

constexpr std::size_t kOutputNameSize = 129;

constexpr platform::ProgramInfo kInfo{
    "qovatyp3", "QOVATYP3 v3.56",
    "Usage: qovatyp3 FILE HOSTMAIN [AY] [CN] [AE]\n"
    "       qovatyp3 FILE AE\n"
    "Shows the colour-coded FILE to a caller with More prompts (a door), or with\n"
    "AE converts it into a file of ANSI text, whose name is read from standard\n"
    "input. HOSTMAIN holds COLOUR.HST and SYSTEM.ERR.\n"
    "  AY         ANSI colour\n"
    "  CN         no banner\n"
    "  AE         convert mode\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0; in convert mode 1 when the file could not be converted.\n"};

// Types the file; outside convert mode with More prompts and the closing
// RETURN prompt. The stop key at a More prompt ends it at once.
void ShowCodedFile(const std::string& name, bool convertMode) {
  ShowFileOptions options;
  options.paging = !convertMode;
  options.more = kConverterMore;
  // A conversion runs unattended into a file: no key checks between lines.
  options.watchBreak = !convertMode;
  if (ShowFile(name, options) == ShowResult::Stopped) return;
  if (!convertMode) {
    if (!HasColourCode(kDefaultReturnPrompt)) WriteCoded("^X8");
    WriteCoded(kDefaultReturnPrompt);
    while (ReadPlainKey() != '\r') {
    }
    WriteDirect("\r" + std::string(24, ' '));
  }
  WriteCoded("^C0");
  LineEnd();
}

// Puts the converted text in place of the output file and ends.
[[noreturn]] void FinishConversion(const std::string& output) {
  Colour().Emit();
  if (!platform::RestoreConsoleOutput()) {
    WriteDirect("Unable to write " + output + "\r\n");
    platform::FailRun("Unable to write " + output);
  }
  platform::ExitProgram(0);
}

// The console while a conversion runs. A ^Z code in the text is its planned
// end, so the output file keeps what was converted up to it; only a break
// or a hang-up leaves the file as it was.
class ConvertTerminal final : public Terminal {
 public:
  explicit ConvertTerminal(std::string output) : output_(std::move(output)) {}
  void Write(std::string_view bytes) override { console_.Write(bytes); }
  void Flush() override { console_.Flush(); }
  void Sleep(int milliseconds) override { console_.Sleep(milliseconds); }
  int ReadKey(bool watchBreak) override { return console_.ReadKey(watchBreak); }
  bool BreakKeyTyped() override { return console_.BreakKeyTyped(); }
  void EndProgram() override { FinishConversion(output_); }

 private:
  Terminal& console_ = ConsoleTerminal();
  std::string output_;
};

[[noreturn]] void Convert(const std::string& input) {
  LineEnd();
  WriteCoded("Enter output filename    : ");
  // From a batch file or cron, answers that end before a name is given are
  // a job not done, not a caller who hung up.
  int noName = -1;
  if (!platform::InputIsTerminal()) {
    platform::SetHangupExitCode(platform::kExitFailed);
    noName = platform::AddExitHandler([] { platform::ReportFailure("No output file name was given"); });
  }
  std::string output = ReadLine(kOutputNameSize);
  if (noName >= 0) {
    platform::RemoveExitHandler(noName);
    platform::SetHangupExitCode(platform::kExitDone);
  }
  LineEnd();
  WriteCoded("Please wait ....");
  LineEnd();
  // A caller's line writes nowhere but in the board.
  if (platform::OnCallersLine() &&
      !platform::PathInsideDirectory(output, platform::CallersBoardDirectory())) {
    WriteDirect("Unable to create " + output + ": only a file inside the board may be written.\r\n");
    platform::FailRun("Unable to create " + output + ": outside the board");
  }
  // Creating the output empties it: naming the input file itself would
  // destroy the text before it is read.
  if (platform::SameFile(input, output) || !platform::RedirectOutputToFile(output)) {
    WriteDirect("Unable to create " + output + "\r\n");
    platform::FailRun("Unable to create " + output);
  }
  static ConvertTerminal terminal(output);
  ColourOutput converting(&terminal);
  converting.schemes = Colour().schemes;
  converting.colourMode = true;
  converting.gatherBytes = 64 * 1024;
  Colour() = std::move(converting);
  ShowCodedFile(input, true);
  FinishConversion(output);
}

[[noreturn]] void Run(int argc, char** argv) {
  platform::HandleStandardOptions(argc, argv, kInfo);
  platform::StartConsole();
  platform::SetBreakPolicy(platform::BreakPolicy::Exit);
  SetSystemErrorStyle({"QOVATYP3", "^X1", "^C0", ""});
  SetErrorLogging(false);

  ConverterLine line = ParseConverterLine(platform::CommandWords(argc, argv));
  if (line.error == LineError::TooFew) {
    WriteDirect("Invalid command line.\r\n");
    platform::ExitProgram(0);
  }
  // A conversion is a batch job: its fatal errors end it non-zero.
  if (line.convertMode) SetFatalErrorStatus(platform::kExitFailed);
  if (line.error == LineError::BadSecond) SystemError("Invalid command line parameter.", "", true);
  if (!platform::FileExists(line.fileName)) SystemError("Unable to find ", line.fileName, true);
  if (line.hostMainDir.empty()) Convert(line.fileName);  // "AE" in the directory's place

  LoadColourSchemes(line.hostMainDir);
  SetErrorLogDirectory(line.hostMainDir);
  SetErrorLogging(true);
  ColourOutput& out = Colour();
  out.colourMode = line.colourMode;  // switches looked at before a bad one count
  if (line.error == LineError::BadSwitch) SystemError("Invalid command line parameter.", "", true);
  if (line.convertMode) Convert(line.fileName);

  // The caller's line is raw from the first byte written.
  platform::EnterRawMode();
  if (line.showBanner) {
    if (out.colourMode) {
      WriteCoded("\x1b[2J^C0");
    } else {
      LineEnd();
    }
    WriteCoded("QOVATYP3 v3.56");
    LineEnd();
    LineEnd();
  }
  if (out.colourMode) ResetColour();
  ShowCodedFile(line.fileName, false);
  platform::ConsoleFlush();
  platform::SleepMs(1000);
  if (out.colourMode) ResetColour();
  platform::ExitProgram(0);
}

}  // namespace
}  // namespace qov::converter

int main(int argc, char** argv) { qov::converter::Run(argc, argv); }
