// QOVFINF3: brings a file area's list up to date with its directory, then
// lets the sysop edit it on the local screen. A list that could not be read
// or written, or a bad command line, ends it with a non-zero status.
#include <new>

#include "filelist/command_line.h"
#include "filelist/file_list.h"
#include "filelist/list_editor.h"
#include "filelist/list_files.h"
#include "filelist/program_end.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/system.h"

namespace fl = qov::filelist;
namespace pf = qov::platform;

namespace {

constexpr pf::ProgramInfo kInfo{
    "qovfinf3", "QOVFINF3 V3.55",
    "Usage: qovfinf3 [DIRECTORY [LISTDIR | LISTFILE]]\n"
    "Brings the file list of DIRECTORY (default: the current directory) up to\n"
    "date with its files, then shows it on this terminal for descriptions, new\n"
    "marks and colours. The list is XXXXXXXX.XXX in DIRECTORY, in LISTDIR, or\n"
    "LISTFILE.\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 done (saved or left), 1 a directory missing, no files to\n"
    "list or the list could not be saved, 2 a bad command line.\n"};

// Reads the old list and merges the directory into it; the fatal ends are
// those of an empty directory and of memory running out.
void LoadEntries(fl::FileList& list, const fl::ListSettings& settings) {
  try {
    pf::LineReader reader(settings.ListPath(), fl::kListLineBuffer);
    if (!reader.isOpen()) {
      list.changed = true;
      pf::ConsoleWrite("No existing File List found. Creating new. Please wait.\r\n");
      pf::ConsoleFlush();
    } else {
      pf::ConsoleWrite("Please wait. Reading and sorting...\r\n");
      pf::ConsoleFlush();
      list.LoadOld(fl::ReadListFile(reader));
    }
    if (list.MergeScan(fl::ScanDirectory(settings.scanDirectory)) == 0) {
      fl::EndProgram("No Files to list!", pf::kExitFailed);
    }
    list.BuildDisplayIndex();
  } catch (const std::bad_alloc&) {
    fl::EndProgram("Insufficient Memory Available.", pf::kExitFailed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  pf::HandleStandardOptions(argc, argv, kInfo);
  pf::StartConsole();
  pf::SetBreakPolicy(pf::BreakPolicy::Exit);
  pf::UseLocalTerminal();
  fl::CommandLineResult command = fl::ParseCommandLine(pf::CommandWords(argc, argv), fl::DiskProbe());
  switch (command.kind) {
    case fl::CommandLineResult::Kind::Usage:
      pf::ConsoleWrite(fl::UsageText());
      pf::FailRun(fl::UsageText(), pf::kExitBadCommand);
    case fl::CommandLineResult::Kind::NotFound:
      pf::ConsoleWrite(fl::NotFoundText(command.missing));
      pf::FailRun(fl::NotFoundText(command.missing), pf::kExitFailed);
    case fl::CommandLineResult::Kind::Ok:
      break;
  }

  fl::FileList list;
  LoadEntries(list, command.settings);
  const std::string path = command.settings.ListPath();
  fl::StartLocalScreen();
  fl::RunListEditor(list, [&path](const fl::FileList& l) { return fl::SaveListFile(l, path); });
  return 0;
}
