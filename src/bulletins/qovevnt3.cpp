// QOVEVNT3: writes the events-of-the-day bulletin (born, happened and
// reminders) from "DATES.OWN" and this month's dates file, once a day.
//
// The date stamp of the program file in the current directory ("QOVEVNT3.EXE",
// or the program itself as "qovevnt3") records the day of the last run.
// Messages are plain console text; Ctrl-C ends the program. A run that
// could not write the bulletin ends with a non-zero status.
#include <optional>
#include <string>
#include <vector>

#include "bulletins/bulletin_text.h"
#include "bulletins/dates_file.h"
#include "bulletins/events_bulletin.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "platform/text_lines.h"

namespace qov::bulletins {
namespace {

using namespace qov::platform;

constexpr std::string_view kLine = "\r\n";

constexpr ProgramInfo kInfo{"qovevnt3", "QOVEVNT3 V3.55",
                            "Usage: qovevnt3 OUTFILE [/E]\n"
                            "Writes the events-of-the-day bulletin OUTFILE from DATES.OWN, this month's\n"
                            "DATES.Jan ... DATES.Dec and the template QOVEVNT3.CNF of the current\n"
                            "directory, once a day (by the stamp of QOVEVNT3.EXE or qovevnt3 there).\n"
                            "  /E         write it again today\n"
                            "  --help     show this text\n"
                            "  --version  show the version\n"
                            "Exit status: 0 written or already done today, 1 a file could not be read\n"
                            "or written, 2 a bad command line.\n"};

// Ends a run that could not make the bulletin: the message on the console,
// and on standard error for cron.
[[noreturn]] void Fail(const std::string& message, int status) {
  ConsoleWrite(message + "\r\n\r\n");
  FailRun(message, status);
}

void ShowSyntax() {
  ConsoleWrite(
      "\r\nCorrect Syntax is :-\r\n\r\n"
      "QOVEVNT3 <outfile> (/E)\r\n\r\n"
      "<outfile> is the name of the file to receive the output. Path and drive\r\n"
      "          may be included.\r\n"
      "/E        is optional, but,if used, will cause the program to update the\r\n"
      "          output file EVERY time. Normally only used for testing purposes.\r\n"
      "\r\n");
}

// Feeds a dates file to the picker; false when it cannot be read.
bool ReadDatesFile(const std::string& name, EventPicker& picker) {
  LineReader reader(name, kDateLineWidth);
  if (!reader.isOpen()) return false;
  std::string line;
  while (reader.Next(line)) {
    if (!picker.Take(line)) return true;
  }
  return !reader.failed();
}

// The file whose stamp records the last run: "QOVEVNT3.EXE" in the current
// directory (any file of that name, as it only carries the stamp), else the
// program of that name there ("qovevnt3").
std::optional<std::string> ProgramFile() {
  const std::string name = "QOVEVNT3.EXE";
  if (FileExists(name)) return name;
  return FindProgram(name);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  ReplaceFile file(path);
  return file.isOpen() && file.Write(bytes) && file.Commit();
}

int Main(int argc, char** argv) {
  HandleStandardOptions(argc, argv, kInfo);
  StartConsole();
  SetBreakPolicy(BreakPolicy::Exit);
  ConsoleWrite("\r\nQOVEVNT3 V3.55\r\n");
  std::vector<std::string> words = CommandWords(argc, argv);
  if (words.empty()) {
    ShowSyntax();
    FailRun("Correct Syntax is : QOVEVNT3 <outfile> (/E)", kExitBadCommand);
  }
  std::string outfile = UpperAscii(words[0]);
  bool everyTime = false;
  if (words.size() == 2) {
    everyTime = UpperAscii(words[1]).starts_with("/E");
    if (!everyTime) {
      ConsoleWrite(std::string(kLine) + "Only valid optional parameter is /E\r\n\r\n");
      ShowSyntax();
      FailRun("Only valid optional parameter is /E", kExitBadCommand);
    }
  }

  Date today = Today();
  TimeOfDay now = Now();
  FileStamp stampNow{today.year, today.month, today.day, now.hour, now.minute, now.second};
  // The program file's stamp says whether the bulletin is done for today.
  std::optional<std::string> programFile = ProgramFile();
  if (programFile && !everyTime) {
    std::optional<FileStamp> stamp = GetFileStamp(*programFile);
    if (stamp && stamp->month == today.month && stamp->day == today.day) {
      // A stamp that cannot be renewed only means the next run looks again.
      (void)SetFileStamp(*programFile, stampNow);
      return 0;
    }
  }

  EventDay day{today.year, today.month, today.day, today.dayOfWeek};
  EventPicker picker(day);
  if (!ReadDatesFile("DATES.OWN", picker)) {
    Fail("Unable to open data files", kExitFailed);
  }
  if (!picker.full()) ReadDatesFile(MonthDatesFile(today.month), picker);

  std::string dateText = DateText(today.day, today.month);
  std::optional<std::vector<std::string>> headings;
  if (FileExists("QOVEVNT3.CNF")) {
    if (std::optional<std::string> bytes = ReadWholeFile("QOVEVNT3.CNF")) {
      headings = TemplateHeadings(*bytes, std::to_string(today.year), dateText);
    }
  }
  if (!WriteWholeFile(outfile, RenderEvents(picker.lists(), headings, dateText))) {
    Fail("Unable to open " + outfile, kExitFailed);
  }
  // Stamped only once the bulletin is written, so that a run that failed
  // can be repeated the same day.
  // Without the stamp the bulletin is only written again by the next run.
  if (programFile) (void)SetFileStamp(*programFile, stampNow);
  ConsoleWrite(std::string(kLine) + "List created for " + dateText + "\r\n");
  return 0;
}

}  // namespace
}  // namespace qov::bulletins

int main(int argc, char** argv) { qov::platform::ExitProgram(qov::bulletins::Main(argc, argv)); }
