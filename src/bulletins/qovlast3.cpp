// QOVLAST3: writes "LASTCALL.TXT", the last-caller bulletin, from the end of
// the host's call log and the template "QOVLAST3.CNF"; with "/T" it first
// counts every call in the log to start the running caller number.
//
// Messages are plain console text; Ctrl-C is ignored. A run that could not
// write the bulletin ends with a non-zero status.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bulletins/bulletin_text.h"
#include "bulletins/call_counter.h"
#include "bulletins/host_log.h"
#include "bulletins/last_call_template.h"
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "platform/text_lines.h"

namespace qov::bulletins {
namespace {

using namespace qov::platform;

const std::string kLine = "\r\n";
constexpr std::size_t kCountChunk = 128 * 1024;
constexpr std::size_t kPage = 4096;

struct Options {
  std::string logDir;
  std::string outDir;
  bool withDuration = true;
  bool total = false;
};

constexpr ProgramInfo kInfo{
    "qovlast3", "QOVLAST3 v3.56",
    "Usage: qovlast3 LOGDIR OUTDIR [/N | /T]\n"
    "Writes OUTDIR/LASTCALL.TXT, the last-caller bulletin, from the end of\n"
    "LOGDIR/HOST.LOG and the template OUTDIR/QOVLAST3.CNF.\n"
    "  /N         leave out the length of the call (no template)\n"
    "  /T         count every call in HOST.LOG first, to start the caller number\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 written, 1 a file missing, unreadable or unwritable (or /T\n"
    "answered N), 2 a bad command line.\n"};

[[noreturn]] void Stop(const std::string& message, int status = kExitFailed) {
  ConsoleWrite(kLine + message + kLine + kLine);
  FailRun(message, status);
}

Options ReadCommandLine(const std::vector<std::string>& words) {
  if (words.size() < 2) Stop("Syntax is : QOVLAST3 <hostlogdir> <outfiledir> (/N)", kExitBadCommand);
  Options o;
  o.logDir = WithTrailingBackslash(UpperAscii(words[0]));
  o.outDir = WithTrailingBackslash(UpperAscii(words[1]));
  for (const std::string& dir : {o.logDir, o.outDir}) {
    if (!DirectoryExists(dir)) Stop("Directory " + dir + " not found.");
  }
  // The option counts only as the third of exactly three words.
  if (words.size() == 3) {
    std::string option = UpperAscii(words[2]);
    if (option.starts_with("/N")) {
      o.withDuration = false;
    } else if (option.starts_with("/T")) {
      o.total = true;
    } else {
      Stop("Only valid optional parameters are /N and /T", kExitBadCommand);
    }
  }
  return o;
}

// Y or N, read as single keys; every other key is ignored.
bool AskYes() {
  for (;;) {
    KeyEvent key = ReadKeyEvent();
    if (key.extended) continue;
    if (key.code == 'y' || key.code == 'Y') return true;
    if (key.code == 'n' || key.code == 'N') return false;
  }
}

// The calls in the whole log, or nothing when it cannot be read.
std::optional<std::uint64_t> CountLogCalls(const std::string& logPath) {
  File log = OpenFile(logPath, OpenMode::Read);
  if (!log) return std::nullopt;
  CallCounter counter;
  // The kernel copies into a page-aligned buffer several times faster.
  std::string storage(kCountChunk + kPage, '\0');
  void* start = storage.data();
  std::size_t room = storage.size();
  char* chunk = static_cast<char*>(std::align(kPage, kCountChunk, start, room));
  while (!counter.ended()) {
    long got = log.Read(chunk, kCountChunk);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    counter.Feed(std::string_view(chunk, static_cast<std::size_t>(got)));
  }
  return counter.count();
}

// Every node may run the bulletin at the end of its call: one run at a time
// reads the log and rewrites the bulletin and the template's counter line,
// so no counted call is lost and a later run's bulletin is never replaced
// by an earlier one's.
FileLock BulletinLock(const Options& o) {
  std::string path = o.outDir + "LASTCALL.TXT";
  FileLock lock = FileLock::Take(path);
  if (!lock) Stop("Unable to lock " + path);
  return lock;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  ReplaceFile file(path);
  return file.isOpen() && file.Write(bytes) && file.Commit();
}

// Appends a counter line that makes the next counted call the last one of
// the log. A file whose last line has no line end gets one first, so the
// counter line stands on a line of its own. The template is rewritten whole
// (it is small), so a full disk or a kill leaves it as it was.
bool AppendCounterLine(const std::string& cnfPath, std::uint64_t calls) {
  std::optional<std::string> text = ReadWholeFile(cnfPath);
  if (!text) return false;
  if (!text->empty() && text->back() != '\r' && text->back() != '\n') *text += kLine;
  *text += "NC:" + std::to_string(calls > 0 ? calls - 1 : 0) + kLine;
  return WriteWholeFile(cnfPath, *text);
}

void TotalCallers(const Options& o) {
  ConsoleWrite(kLine + "Are you sure you want to total the number of callers in HOST.LOG? Y/N ");
  if (!AskYes()) {
    ConsoleWrite(kLine + kLine + "Operation aborted!" + kLine);
    FailRun("Operation aborted!");
  }
  std::string cnfPath = o.outDir + "QOVLAST3.CNF";
  FileLock lock = BulletinLock(o);
  std::optional<std::uint64_t> calls = CountLogCalls(o.logDir + "HOST.LOG");
  if (!calls || !FileExists(cnfPath)) return;
  if (!AppendCounterLine(cnfPath, *calls)) Stop("Unable to write " + cnfPath);
  ConsoleWrite(kLine + "Total number of callers in HOST.LOG = " + std::to_string(*calls) + kLine);
}

std::optional<LastCall> ReadLastCall(const std::string& logPath) {
  File log = OpenFile(logPath, OpenMode::Read);
  std::optional<std::uint64_t> size = log ? log.Size() : std::nullopt;
  if (!size) return std::nullopt;
  return FindLastCall(*size, [&log](std::uint64_t offset, std::size_t n, std::string& out) {
    out.resize(n);
    return log.Seek(offset) && log.ReadExact(out.data(), n);
  });
}

// The counter line is overwritten from its first character; whatever stood
// after the old line stays (it is never read). The template goes through a
// whole crash-safe rewrite, so a full disk never leaves half a counter line.
bool RewriteCounterLine(const std::string& cnfPath, std::uint64_t offset, const std::string& text) {
  std::optional<std::string> bytes = ReadWholeFile(cnfPath);
  if (!bytes || offset > bytes->size()) return false;
  bytes->replace(offset, std::min(text.size(), bytes->size() - offset), text);
  return WriteWholeFile(cnfPath, *bytes);
}

void WriteBulletin(const Options& o, const LastCall& call) {
  std::string cnfPath = o.outDir + "QOVLAST3.CNF";
  std::optional<LastCallTemplate> tmpl;
  if (FileExists(cnfPath)) {
    LineReader cnf(cnfPath, kTemplateWidth);
    if (cnf.isOpen()) tmpl = ReadTemplate(cnf);
  }
  std::string bulletin;
  std::optional<std::string> newCounter;
  if (tmpl) {
    std::optional<std::uint64_t> number;
    if (tmpl->counter) {
      number = tmpl->counter->number;
      if (!SameCall(*tmpl->counter, call)) {
        number = NextCallerNumber(*number);
        newCounter = CounterLineText(*number, call);
      }
    }
    bulletin = RenderTemplate(*tmpl, call, number);
  } else {
    bulletin = FixedBulletin(call, o.withDuration);
  }
  std::string outPath = o.outDir + "LASTCALL.TXT";
  if (!WriteWholeFile(outPath, bulletin)) Stop("Unable to open " + outPath);
  if (newCounter && !RewriteCounterLine(cnfPath, tmpl->counter->offset, *newCounter))
    Stop("Unable to write " + cnfPath);
}

int Main(int argc, char** argv) {
  HandleStandardOptions(argc, argv, kInfo);
  StartConsole();
  SetBreakPolicy(BreakPolicy::Ignore);
  ConsoleWrite("QOVLAST3 v3.56" + kLine);
  Options o = ReadCommandLine(CommandWords(argc, argv));
  if (o.total) TotalCallers(o);
  std::string logPath = o.logDir + "HOST.LOG";
  if (!FileExists(logPath)) Stop("Unable to find " + logPath);
  FileLock lock = BulletinLock(o);
  std::optional<LastCall> call = ReadLastCall(logPath);
  if (!call) Stop("Invalid HOST.LOG");
  // Whatever a caller put into the log reaches the bulletin (and the
  // counter line) inert.
  for (std::string* text : {&call->time, &call->name, &call->first, &call->last}) *text = InertText(*text);
  WriteBulletin(o, *call);
  return 0;
}

}  // namespace
}  // namespace qov::bulletins

int main(int argc, char** argv) { qov::platform::ExitProgram(qov::bulletins::Main(argc, argv)); }
