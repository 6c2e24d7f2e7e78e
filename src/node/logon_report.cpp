#include "node/logon_report.h"

#include "platform/ascii.h"

namespace qov::node {
namespace {

constexpr std::string_view kPrefix = "CALLER ";
// More than any record's name with its prefix and line end.
constexpr std::size_t kLineRoom = 512;

}  // namespace

std::string LogonReportLine(std::string_view name) {
  return std::string(kPrefix) + platform::InertText(name.substr(0, kLineRoom - kPrefix.size() - 1)) + "\n";
}

std::optional<std::string> LogonReportReader::Feed(std::string_view bytes) {
  if (done_) return std::nullopt;
  text_.append(bytes.substr(0, kLineRoom - std::min(kLineRoom, text_.size())));
  std::size_t end = text_.find('\n');
  if (end == std::string::npos) {
    if (text_.size() >= kLineRoom) done_ = true;  // no line of a logon's
    return std::nullopt;
  }
  done_ = true;
  std::string_view line = std::string_view(text_).substr(0, end);
  if (!line.starts_with(kPrefix)) return std::nullopt;
  return std::string(line.substr(kPrefix.size()));
}

}  // namespace qov::node
