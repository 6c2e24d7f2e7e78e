// The menu file parser over arbitrary bytes. The first byte chooses the
// caller and the moment of the reading; the hooks answer from the names
// they are given. The table never outgrows its room and no field its width.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "menu/key_label.h"
#include "menu/menu_file.h"
#include "platform/text_lines.h"

using namespace qov::menu;

// Takes one byte to set up the caller and the globals, feeds the rest line by line through a
// LineReader into ParseMenu, then aborts if the menu, the globals or the ignored count break a
// limit. The hooks work from their arguments alone and open no files, so the same input gives them
// the same answers on every run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t choice = size ? data[0] : 0;
  // An empty input has no choice byte: offset and length both stay 0, as size - 1 would wrap
  // round.
  std::string_view bytes(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);

  CallerInfo caller;
  caller.isNewUser = choice & 1;
  caller.hostVersion = (choice & 2) ? "KM3" : "KD3";
  // The same byte also sets the flags, so the two vary together: 0 gives 0, 0, 0 and 255 gives 31,
  // 8, 55.
  caller.lastOn = ShortDate{choice % 32u, choice % 13u, choice % 100u};
  MenuGlobals globals;
  globals.startMenuLoad = choice & 4;
  globals.menuDepth = (choice & 8) ? 1 : 0;

  MenuHooks hooks;
  hooks.loadColourSchemes = [](const std::string&) {};
  hooks.readKeyTemplate = [](const std::string& dir, std::string& keyTemplate) {
    keyTemplate = dir + dir;  // longer than its room
  };
  hooks.isSubSysop = [](const std::string& file) { return file.size() % 2 == 0; };
  // The stamp depends on the name's length only: 12 characters give 2002, 1, 1, and an empty name
  // gives no stamp.
  hooks.fileStamp = [](const std::string& file) -> std::optional<qov::platform::FileStamp> {
    if (file.empty()) return std::nullopt;
    return qov::platform::FileStamp{1990 + static_cast<int>(file.size() % 40),
                                    1 + static_cast<int>(file.size() % 12), 1};
  };

  qov::platform::LineReader reader = qov::platform::LineReader::OverBytes(bytes, kMenuLineWidth);
  Menu menu;
  MenuParse parse =
      ParseMenu([&reader](std::string& line) { return reader.Next(line); }, caller, globals,
                hooks, menu);
  // The equal sizes checked here let the loop below index keyList by entry number.
  if (menu.entries.size() > kMaxEntries || menu.keyList.size() != menu.entries.size()) std::abort();
  if (menu.title.size() > kTitleWidth || menu.prompt.size() > kTitleWidth ||
      menu.subSysopFile.size() > kPathWidth || globals.hostMainDir.size() > kPathWidth ||
      globals.keyTemplate.size() > kKeyTemplateWidth) {
    std::abort();
  }
  for (std::size_t i = 0; i < menu.entries.size(); ++i) {
    const MenuEntry& e = menu.entries[i];
    if (e.text.size() > kEntryTextWidth || e.target.size() > kTargetWidth) std::abort();
    if (std::string_view("SMDBX").find(e.type) == std::string_view::npos) std::abort();
    // A hidden entry keeps its place in keyList as a blank, so positions still match the entries.
    char listed = e.state == EntryState::Hidden ? ' ' : e.key;
    if (menu.keyList[i] != listed) std::abort();
    (void)KeyColumn(globals.keyTemplate, e.key);
  }
  // Entries may be ignored only when the table is full.
  if (parse.ignoredEntries > 0 && menu.entries.size() != kMaxEntries) std::abort();
  return 0;
}
