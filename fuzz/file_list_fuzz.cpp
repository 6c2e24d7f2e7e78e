// The file list reader over arbitrary bytes: the colour line and every entry.
// Whatever a list holds, the colours stay in the palette, names are 12
// characters, descriptions fit their field, and an entry written back reads
// back the same; the merge with a directory keeps the entries sorted and
// unique.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "filelist/file_list.h"
#include "filelist/list_format.h"
#include "platform/text_lines.h"

using namespace qov::filelist;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = qov::platform::SplitLines(bytes, kListLineBuffer);
  ReadListResult read = ReadList(lines);
  for (const ColourSlot& slot : read.colours.slots) {
    if (slot.fore < 0 || slot.fore > 15 || slot.back < 0 || slot.back > 7) std::abort();
  }
  ColourCodes codes = BuildColourCodes(read.colours);
  for (const ReadEntry& entry : read.entries) {
    if (entry.name.size() != kPaddedNameLength) std::abort();
    if (entry.description.size() > kDescriptionLength) std::abort();
    for (bool isNew : {false, true}) {
      ReadEntry again;
      std::string line = FormatListLine(codes, {entry.name, 7, entry.description, isNew});
      if (!ParseListLine(line, again)) std::abort();
      if (again.name != entry.name || again.description != entry.description) std::abort();
    }
  }

  // Every line's text as a file name, merged against the list.
  std::vector<ScannedFile> files;
  for (const std::string& line : lines) files.push_back({line, line.size() * 100});
  FileList list;
  list.LoadOld(read);
  list.MergeScan(files);
  list.BuildDisplayIndex();
  const auto& entries = list.entries();
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (!(entries[i - 1].name < entries[i].name)) std::abort();
  }
  (void)list.ListBytes();
  return 0;
}
