// An addition is built whole and appended with one write, so two nodes
// adding at the same moment never mix their lines.
#include "finder/mailbag.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/text_lines.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::finder {
namespace {
constexpr std::size_t kLineWidth = 513;
}

std::string MailbagAddition(std::string_view resultsPath, StripRule strip) {
  std::string addition;
  if (std::optional<std::uint64_t> size = platform::FileSize(resultsPath))
    addition.reserve(static_cast<std::size_t>(*size) + 83);
  platform::LineReader reader(resultsPath, kLineWidth);
  std::string line;
  while (reader.Next(line)) {
    addition += StripCodes(line, strip);
    addition += "\r\n";
  }
  addition.append(79, '-');
  addition += "\r\n";
  return addition;
}

unsigned MailbagSizeK(std::uint64_t bytes) { return static_cast<unsigned>(bytes / 1024 + 1); }

bool AddToMailbag(std::string_view hostMainDir, std::string_view resultsPath,
                  const MailbagOptions& options) {
  std::string path = std::string(hostMainDir) + std::string(kMailbagName);
  std::string addition = MailbagAddition(resultsPath, options.strip);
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

}  // namespace qov::finder
