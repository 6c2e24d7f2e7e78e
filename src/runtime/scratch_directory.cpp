#include "runtime/scratch_directory.h"

#include <unistd.h>

#include <optional>

#include "platform/decimal.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/program_exit.h"

namespace qov::runtime {
namespace {

// The process id a directory name stands for: decimal digits as the
// program writes them, nothing else.
std::optional<long> ProcessIdOf(const std::string& name) {
  if (name.empty() || name[0] == '0') return std::nullopt;
  std::optional<std::uint64_t> id = platform::ParseDecimal(name, 999'999'999);
  if (!id) return std::nullopt;
  return static_cast<long>(*id);
}

// Deletes a results file and its directory; the directory stays when
// anything else is in it.
void RemoveRun(const std::string& dir, const std::string& results) {
  if (platform::FileExists(results)) (void)platform::EraseFile(results);
  if (platform::DirectoryExists(dir)) (void)platform::RemoveDirectory(dir);
}

}  // namespace

ScratchDirectory::ScratchDirectory(std::string shared, std::string fileName, long processId)
    : shared_(std::move(shared)),
      fileName_(std::move(fileName)),
      processId_(processId ? processId : static_cast<long>(::getpid())),
      dir_(shared_ + "\\" + std::to_string(processId_)),
      resultsFile_(dir_ + "\\" + fileName_) {
  exitHandler_ = platform::AddExitHandler([this] {
    if (!keep_) Remove();
  });
}

ScratchDirectory::~ScratchDirectory() {
  platform::RemoveExitHandler(exitHandler_);
  if (!keep_) Remove();
}

void ScratchDirectory::Create() const {
  // Another copy removes the shared directory the moment it leaves it
  // empty, perhaps between the two steps: then both are made again.
  for (int attempt = 0; attempt < 10 && !platform::DirectoryExists(dir_); ++attempt) {
    (void)platform::MakeDirectory(shared_);  // most often there already
    (void)platform::MakeDirectory(dir_);
  }
}

bool ScratchDirectory::ResultsExist() const { return platform::FileExists(resultsFile_); }

void ScratchDirectory::DeleteResults() const {
  if (ResultsExist()) (void)platform::EraseFile(resultsFile_);
}

void ScratchDirectory::Remove() const {
  RemoveRun(dir_, resultsFile_);
  // Fails, and changes nothing, while other copies still work in it.
  if (platform::DirectoryExists(shared_)) (void)platform::RemoveDirectory(shared_);
}

void ScratchDirectory::ClearLeftOvers() const {
  for (const platform::DirEntry& entry : platform::ListDirectory(shared_ + "\\*")) {
    if (!entry.isDirectory) continue;
    std::optional<long> id = ProcessIdOf(entry.name);
    if (!id || *id == processId_ || platform::ProcessExists(*id)) continue;
    std::string dir = shared_ + "\\" + entry.name;
    RemoveRun(dir, dir + "\\" + fileName_);
  }
  // The results of a run that kept them in the shared directory itself.
  RemoveRun(shared_, shared_ + "\\" + fileName_);
}

}  // namespace qov::runtime
