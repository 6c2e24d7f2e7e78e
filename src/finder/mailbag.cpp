// An addition is built whole and appended with one write, so two nodes
// adding at the same moment never mix their lines.
#include "finder/mailbag.h"

#include <cstdio>
#include <optional>

#include "platform/files.h"
#include "platform/text_lines.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::finder {
namespace {
constexpr std::size_t kLineWidth = 513;
}

void MailbagAddition::AddResultsLine(std::string_view line) {
  do {
    AppendStripped(text_, line.substr(0, kLineWidth), strip_);
    text_ += "\r\n";
    line.remove_prefix(std::min(line.size(), kLineWidth));
  } while (!line.empty());
}

void MailbagAddition::AddResultsFile(std::string_view resultsPath) {
  if (std::optional<std::uint64_t> size = platform::FileSize(resultsPath))
    text_.reserve(text_.size() + static_cast<std::size_t>(*size) + 83);
  platform::LineReader reader(resultsPath, kLineWidth);
  std::string line;
  while (reader.Next(line)) {
    AppendStripped(text_, line, strip_);
    text_ += "\r\n";
  }
}

std::string MailbagAddition::Finish() {
  text_.append(79, '-');
  text_ += "\r\n";
  return std::move(text_);
}

unsigned MailbagSizeK(std::uint64_t bytes) { return static_cast<unsigned>(bytes / 1024 + 1); }

bool AppendToMailbag(std::string_view hostMainDir, const std::string& addition,
                     const MailbagOptions& options) {
  std::string path = std::string(hostMainDir) + std::string(kMailbagName);
  platform::File mailbag = platform::OpenFile(path, platform::OpenMode::Append);
  std::optional<std::uint64_t> size;
  if (mailbag && mailbag.Write(addition)) size = mailbag.Size();
  mailbag.Close();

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
  MailbagAddition addition(options.strip);
  addition.AddResultsFile(resultsPath);
  return AppendToMailbag(hostMainDir, addition.Finish(), options);
}

}  // namespace qov::finder
