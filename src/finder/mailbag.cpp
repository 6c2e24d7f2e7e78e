// An addition is built whole in a private file and then appended with one
// copy under the mailbag's lock (or, with no mailbag yet, becomes the
// mailbag under its name in one step), so two nodes adding at the same moment
// never mix their lines, and a large addition takes no more memory than a
// small one.
#include "finder/mailbag.h"

#include <cstdio>
#include <optional>

#include "platform/files.h"
#include "platform/system.h"
#include "platform/text_lines.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::finder {
namespace {
constexpr std::size_t kLineWidth = 513;
constexpr std::size_t kFlushSize = 256 * 1024;

// The directory of a file path: up to its last separator; empty (the
// current directory) when it has none.
std::string DirectoryOf(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

}  // namespace

std::string MailbagPath(std::string_view hostMainDir) {
  std::string own = platform::GetEnv(kMailbagVariable);
  if (!own.empty()) return own;
  return std::string(hostMainDir) + std::string(kMailbagName);
}

// The private file lies beside the mailbag, on its disk.
MailbagAddition::MailbagAddition(std::string_view hostMainDir, StripRule strip)
    : strip_(strip), file_(platform::OpenPrivateFile(DirectoryOf(MailbagPath(hostMainDir)))) {
  failed_ = !file_.isOpen();
  // Room for a flush's worth and one more line with its end, written in place.
  buffer_.resize(kFlushSize + kLineWidth + 2);
}

void MailbagAddition::Flush() {
  if (!failed_ && used_ > 0 && !file_.Write(buffer_.data(), used_)) failed_ = true;
  used_ = 0;
}

void MailbagAddition::AddLine(std::string_view piece) {
  used_ += StripCodesInto(buffer_.data() + used_, piece, strip_);
  buffer_[used_++] = '\r';
  buffer_[used_++] = '\n';
  if (used_ >= kFlushSize) Flush();
}

void MailbagAddition::AddResultsLine(std::string_view line) {
  do {
    AddLine(line.substr(0, kLineWidth));
    line.remove_prefix(std::min(line.size(), kLineWidth));
  } while (!line.empty());
}

void MailbagAddition::AddResultsFile(std::string_view resultsPath) {
  platform::LineReader reader(resultsPath, kLineWidth);
  std::string line;
  while (reader.Next(line)) AddLine(line);
}

bool MailbagAddition::Finish() {
  AddLine(std::string(79, '-'));
  Flush();
  return !failed_;
}

unsigned MailbagSizeK(std::uint64_t bytes) { return static_cast<unsigned>(bytes / 1024 + 1); }

bool AppendToMailbag(std::string_view hostMainDir, MailbagAddition& addition,
                     const MailbagOptions& options) {
  std::string path = MailbagPath(hostMainDir);
  std::optional<std::uint64_t> size;
  if (addition.Finish()) size = platform::AppendWholeFile(path, addition.file());
  addition.file().Close();

  runtime::LineEnd();
  runtime::LineEnd();
  if (!size) {
    runtime::SystemError("Unable to write ", path, false);
    return false;
  }
  runtime::WriteCoded("^X1List added to MAILBAG - Now ");
  char number[16];
  std::snprintf(number, sizeof number, "%3u", MailbagSizeK(*size));
  runtime::WriteDirect(number);
  runtime::WriteCoded("^X1K in size!");
  if (options.lineEndAfterSize) runtime::LineEnd();
  return true;
}

bool AddToMailbag(std::string_view hostMainDir, std::string_view resultsPath,
                  const MailbagOptions& options) {
  MailbagAddition addition(hostMainDir, options.strip);
  addition.AddResultsFile(resultsPath);
  return AppendToMailbag(hostMainDir, addition, options);
}

}  // namespace qov::finder
