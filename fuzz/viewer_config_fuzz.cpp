// The viewer's configuration and list entries over arbitrary bytes: at most
// sixteen entries, fields within their widths, and every entry's number
// reaching a plain screen through the key template.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/colour_output.h"
#include "runtime/terminal.h"
#include "viewer/viewer_config.h"

namespace {

class Capture : public qov::runtime::Terminal {
 public:
  std::string bytes;
  void Write(std::string_view b) override { bytes.append(b); }
  void Flush() override {}
  void Sleep(int) override {}
  int ReadKey(bool) override { return '\r'; }
  bool BreakKeyTyped() override { return false; }
  void EndProgram() override {}
};

// Codes that hide text or end the output on purpose.
bool HidesText(std::string_view keyTemplate) {
  for (std::size_t i = 0; i + 1 < keyTemplate.size(); ++i) {
    if (keyTemplate[i] != '^') continue;
    char c = keyTemplate[i + 1];
    if (c == 'A' || c == 'T' || c == 'Z') return true;
    ++i;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::viewer;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool expert = size > 0 && (data[0] & 1);
  ViewerConfig config = DefaultViewerConfig(expert);
  qov::runtime::ReadConfigText(bytes, ViewerConfigRules(config, expert));
  if (config.entries.size() > kMaxEntries) std::abort();
  if (config.keyTemplate.size() > 65) std::abort();
  for (const ViewEntry& e : config.entries) {
    if (e.description.size() > kDescriptionWidth || e.fileName.size() > kFileNameWidth) std::abort();
    if (!e.fileName.empty() && e.fileName.front() == ' ') std::abort();
  }
  if (HidesText(config.keyTemplate)) return 0;
  for (unsigned n : {1u, 9u, 16u}) {
    Capture screen;
    qov::runtime::ColourOutput out(&screen);
    out.WriteCoded(BuildLabel(config.keyTemplate, n));
    if (screen.bytes.find(std::to_string(n)) == std::string::npos) std::abort();
  }
  return 0;
}
