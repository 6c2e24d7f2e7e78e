// Area lines of both kinds and the CD-ROM start line over arbitrary bytes:
// every field stays within its width and carries no outer blanks.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "finder/area_line.h"

namespace {

void CheckField(const std::string& field, std::size_t width) {
  if (field.size() > width) std::abort();
  if (!field.empty() && (field.front() == ' ' || field.back() == ' ')) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::finder;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  for (AreaLineKind kind : {AreaLineKind::Board, AreaLineKind::CdRom}) {
    FileArea a = ParseAreaLine(line, kind);
    CheckField(a.areaDir, kAreaTextWidth);
    CheckField(a.listPath, kAreaTextWidth);
    CheckField(a.areaName, kAreaTextWidth);
    CheckField(a.memberList, kMemberListWidth);
    if (kind == AreaLineKind::Board && !a.listPath.empty()) std::abort();
  }
  if (IsCdStartLine(line)) (void)CdStartNumber(line);
  return 0;
}
