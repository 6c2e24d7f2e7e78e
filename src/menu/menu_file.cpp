/*
 * Turns the lines of a menu file into a Menu, reaching files and the sub-sysop list only through
 * the hooks. ParseMenu sends header lines to ApplyHeader and splits, checks and rates the others
 * as entries. Line order matters: an entry's state is settled when its line is read, so a
 * SUBSYSOP: line counts only for entries below it. MenuGlobals outlives the single menu and
 * carries the host directory, the key template and the flag that marks the start menu.
 */
#include "menu/menu_file.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace qov::menu {
namespace {

// The rest of the line after a field. A field without a ";" after it leaves
// the whole rest for the fields that follow.
std::string_view AfterField(std::string_view rest) {
  // With no ";" left the same text serves again, so a line of just "x" gives type X, key X and
  // text "x".
  std::size_t semi = rest.find(';');
  return semi == std::string_view::npos ? rest : rest.substr(semi + 1);
}

std::string Cut(std::string_view s, std::size_t width) { return std::string(s.substr(0, width)); }

enum class Header { None, Head, Prompt, SubSysop, HostMain, Vert };

// The key must stand at the very start in upper case. A line "head:Games" is therefore taken as an
// entry of type H, which ends the parse with InvalidEntryType.
Header HeaderOf(std::string_view line) {
  static const std::pair<std::string_view, Header> keys[] = {
      {"HEAD:", Header::Head},         {"PROMPT:", Header::Prompt},
      {"SUBSYSOP:", Header::SubSysop}, {"HOSTMAIN:", Header::HostMain},
      {"VERT:", Header::Vert},
  };
  for (const auto& [key, header] : keys) {
    if (line.substr(0, key.size()) == key) return header;
  }
  return Header::None;
}

void ApplyHeader(Header header, std::string_view line, MenuGlobals& globals,
                 const MenuHooks& hooks, Menu& menu) {
  // The first colon is the header's own, so "HOSTMAIN:C:\HOST" keeps its drive in the value.
  std::string_view value = platform::TrimBlanks(line.substr(line.find(':') + 1));
  switch (header) {
    case Header::Head: menu.title = Cut(value, kTitleWidth); break;
    case Header::Prompt: menu.prompt = Cut(value, kTitleWidth); break;
    case Header::SubSysop: menu.subSysopFile = Cut(value, kPathWidth); break;
    case Header::HostMain: {
      std::string dir = Cut(value, kPathWidth);
      // A path that already fills the width gets no backslash, which would push it past
      // kPathWidth.
      if (dir.size() < kPathWidth) dir = platform::WithTrailingBackslash(dir);
      globals.hostMainDir = dir;
      if (hooks.loadColourSchemes) hooks.loadColourSchemes(globals.hostMainDir);
      // A VERT: line further down in the start menu still replaces the template read here. The
      // hook may return any length, hence the cut.
      if (globals.startMenuLoad && hooks.readKeyTemplate) {
        hooks.readKeyTemplate(globals.hostMainDir, globals.keyTemplate);
        globals.keyTemplate.resize(std::min(globals.keyTemplate.size(), kKeyTemplateWidth));
      }
      break;
    }
    case Header::Vert:
      // The key template is the whole board's; only the start menu sets it.
      if (globals.startMenuLoad) globals.keyTemplate = Cut(value, kKeyTemplateWidth);
      break;
    case Header::None: break;
  }
}

bool IsEntryType(char type) {
  return type == 'S' || type == 'M' || type == 'D' || type == 'B' || type == 'X';
}

EntryState StateOf(const EntryFields& fields, const CallerInfo& caller, const MenuHooks& hooks,
                   const Menu& menu) {
  std::string_view flag = fields.flag;
  // A flag is exactly one character; longer text is no flag. That also covers a line without a
  // target field, where SplitEntryLine passes the whole remaining text on as the flag.
  if (flag.size() != 1) return EntryState::Normal;
  switch (platform::AsciiUpper(flag[0])) {
    case 'S':
      // The list is consulted only for a member list host; without the hook the entry stays
      // hidden.
      return caller.memberListHost() && hooks.isSubSysop && hooks.isSubSysop(menu.subSysopFile)
                 ? EntryState::Normal
                 : EntryState::Hidden;
    case 'O': return caller.isNewUser ? EntryState::Marked : EntryState::Hidden;
    case 'F': return caller.isNewUser ? EntryState::Marked : EntryState::Normal;
    case 'U': {
      // The target of a "D" entry is a command line, so there is no file to date.
      if (!caller.memberListHost() || fields.type == 'D' || !hooks.fileStamp) {
        return EntryState::Normal;
      }
      std::optional<platform::FileStamp> stamp = hooks.fileStamp(fields.target);
      return stamp && ChangedSince(*stamp, caller.lastOn) ? EntryState::Marked
                                                          : EntryState::Normal;
    }
    default: return EntryState::Normal;
  }
}

}  // namespace

// Fields run type, key, text, target, flag: "m;a;Files;FILES.MNU;u" gives M, A, "Files",
// "FILES.MNU" and "u". Only type and key are upper-cased here.
EntryFields SplitEntryLine(std::string_view line) {
  EntryFields f;
  std::string_view rest = platform::TrimBlanks(line);
  if (rest.empty()) return f;
  f.type = platform::AsciiUpper(rest[0]);

  rest = platform::TrimBlanks(AfterField(rest));
  std::string_view keyField = rest.substr(0, rest.find(';'));
  if (!keyField.empty()) f.key = platform::AsciiUpper(keyField[0]);

  rest = platform::TrimBlanks(AfterField(rest));
  std::size_t semi = rest.find(';');
  if (semi == std::string_view::npos) {
    // The text runs to the end of the line; the same rest is the target and
    // the flag.
    f.text = Cut(rest, kEntryTextWidth);
    f.target = Cut(rest, kTargetWidth);
    f.flag = std::string(rest);
    return f;
  }
  f.text = Cut(rest.substr(0, semi), kEntryTextWidth);

  rest = platform::TrimBlanks(rest.substr(semi + 1));
  semi = rest.find(';');
  f.target = Cut(rest.substr(0, semi), kTargetWidth);
  // The flag takes everything after the fourth ";", so one more ";" makes it too long to count.
  if (semi != std::string_view::npos) f.flag = std::string(platform::TrimBlanks(rest.substr(semi + 1)));
  return f;
}

bool ChangedSince(const platform::FileStamp& stamp, const ShortDate& lastOn) {
  // The host's date has a two-digit year, so the century is dropped: 1991 becomes 91 and 2004
  // becomes 4. Year, month and day are compared in that order, and a file stamped on the day of
  // the last call counts as changed. A date that read as 0, 0, 0 makes every stamp count.
  unsigned year = static_cast<unsigned>(stamp.year < 2000 ? stamp.year - 1900 : stamp.year - 2000);
  return std::make_tuple(year, static_cast<unsigned>(stamp.month), static_cast<unsigned>(stamp.day)) >=
         std::make_tuple(lastOn.year, lastOn.month, lastOn.day);
}

MenuParse ParseMenu(const LineSource& lines, const CallerInfo& caller, MenuGlobals& globals,
                    const MenuHooks& hooks, Menu& menu) {
  MenuParse result;
  menu = Menu{};
  std::string line;
  // An empty line ends the menu just as the end of the source does; nothing after it is read.
  while (lines(line) && !line.empty()) {
    if (Header header = HeaderOf(line); header != Header::None) {
      ApplyHeader(header, line, globals, hooks, menu);
      continue;
    }
    EntryFields fields = SplitEntryLine(line);
    if (!IsEntryType(fields.type)) {
      result.fault = MenuFault::InvalidEntryType;
      return result;
    }
    // Placed after the type check, so a bad type is a fault even beyond the limit, and before
    // StateOf, so ignored entries cause no file lookups.
    if (menu.entries.size() == kMaxEntries) {
      ++result.ignoredEntries;
      continue;
    }
    MenuEntry entry;
    // Must come before the moves below, since StateOf reads the target.
    entry.state = StateOf(fields, caller, hooks, menu);
    entry.type = fields.type;
    entry.key = fields.key;
    entry.text = std::move(fields.text);
    entry.target = std::move(fields.target);
    // One character per entry keeps positions in keyList equal to those in entries; a hidden entry
    // holds its place with a blank.
    menu.keyList += entry.state == EntryState::Hidden ? ' ' : entry.key;
    menu.entries.push_back(std::move(entry));
  }

  // Only the start menu has to name the host directory; later menus find it in globals.
  if (globals.startMenuLoad && globals.hostMainDir.empty()) {
    result.fault = MenuFault::NoHostMain;
    return result;
  }
  // Cleared only now because ApplyHeader tests it for every header of the start menu.
  globals.startMenuLoad = false;

  bool leaves = false;
  for (const MenuEntry& e : menu.entries) {
    // At depth 0 a "B" entry is no way out, so only an "X" counts there.
    leaves |= e.type == 'X' || (globals.menuDepth > 0 && e.type == 'B');
  }
  if (!leaves) {
    result.fault = globals.menuDepth == 0 ? MenuFault::NoExitEntry : MenuFault::NoExitOrBackEntry;
  }
  return result;
}

}  // namespace qov::menu
