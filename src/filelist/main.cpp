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
#include "platform/file_lock.h"
#include "platform/files.h"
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
// those of an empty directory and of memory running out. The list is read
// under its lock, so origin holds exactly the bytes read.
void LoadEntries(fl::FileList& list, const fl::ListSettings& settings, fl::ListOrigin& origin) {
  try {
    pf::FileLock lock = pf::FileLock::Take(settings.ListPath());
    origin.file = pf::OpenFile(settings.ListPath(), pf::OpenMode::Read);
    origin.size = origin.file ? origin.file.Size().value_or(0) : 0;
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
  fl::ListOrigin origin;
  LoadEntries(list, command.settings, origin);
  const std::string path = command.settings.ListPath();
  fl::StartLocalScreen();
  fl::RunListEditor(list, [&](const fl::FileList& l) { return fl::SaveListFile(l, path, origin); });
  return 0;
}
