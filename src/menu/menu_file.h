// Menu files: the sysop's ".MNU" texts, read into one Menu at a time.
//
// A menu file is a list of lines, each a header ("HEAD:", "PROMPT:",
// "SUBSYSOP:", "HOSTMAIN:", "VERT:" in upper case in the first column) or
// an entry ("type;key;text;target;flag"). The first empty line ends it. The
// parser here takes its lines from a source and its outside facts (file
// stamps, the sub-sysop test, the colour and template files) from hooks, so
// it does no I/O of its own; LoadMenu (load_menu.h) is the shell around it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menu/caller_info.h"
#include "platform/files.h"

namespace qov::menu {

inline constexpr std::size_t kMaxEntries = 17;
inline constexpr std::size_t kMenuLineWidth = 129;
inline constexpr std::size_t kTitleWidth = 61;
inline constexpr std::size_t kEntryTextWidth = 61;
inline constexpr std::size_t kTargetWidth = 129;
inline constexpr std::size_t kPathWidth = 129;
inline constexpr std::size_t kKeyTemplateWidth = 65;

inline constexpr const char* kDefaultTitle = "^X3^IMenu Options";
inline constexpr const char* kDefaultPrompt = "^X3^ISelect: ^C0";
inline constexpr const char* kDefaultSubSysopFile = "SUBSYSOP.LST";
inline constexpr const char* kDefaultKeyTemplate = "^C0*";

enum class EntryState { Normal, Marked, Hidden };

struct MenuEntry {
  char type = 0;      // 'S', 'M', 'D', 'B' or 'X'
  char key = ' ';     // upper case; a blank can never be chosen
  std::string text;   // shown after the key
  std::string target; // file, menu file or command line
  EntryState state = EntryState::Normal;
};

struct Menu {
  std::string title = kDefaultTitle;
  std::string prompt = kDefaultPrompt;
  std::string subSysopFile = kDefaultSubSysopFile;
  std::vector<MenuEntry> entries;  // at most kMaxEntries
  std::string keyList;             // one key per entry, a blank for a hidden one
};

// What lives for the whole run, across menus.
struct MenuGlobals {
  std::string hostMainDir;
  std::string keyTemplate = kDefaultKeyTemplate;
  bool startMenuLoad = true;  // until the start menu has been read once
  int menuDepth = 0;          // 0 while the start menu is shown
  bool backToTop = false;     // from a "B" choice until the start menu is back
};

// The outside facts a menu needs. An unset hook does nothing (or answers no).
struct MenuHooks {
  std::function<void(const std::string& dir)> loadColourSchemes;
  std::function<void(const std::string& dir, std::string& keyTemplate)> readKeyTemplate;
  std::function<bool(const std::string& subSysopFile)> isSubSysop;
  std::function<std::optional<platform::FileStamp>(const std::string& file)> fileStamp;
};

enum class MenuFault {
  None,
  InvalidEntryType,   // a line that is neither a header nor an S M D B X entry
  NoHostMain,         // the start menu names no host main directory
  NoExitEntry,        // the start menu has no "X" entry
  NoExitOrBackEntry,  // a sub-menu has neither an "X" nor a "B" entry
};

struct MenuParse {
  MenuFault fault = MenuFault::None;
  // Entry lines after the table was full; they are left out of the menu.
  int ignoredEntries = 0;
};

// The next line of the menu file; false at its end.
using LineSource = std::function<bool(std::string& line)>;

// Reads a menu from its lines into menu (title, prompt and sub-sysop file
// start from their defaults), applying the header lines to globals as they
// come. Clears startMenuLoad once the start menu has been read far enough.
MenuParse ParseMenu(const LineSource& lines, const CallerInfo& caller, MenuGlobals& globals,
                    const MenuHooks& hooks, Menu& menu);

// The fields of one entry line, before its flag is applied.
struct EntryFields {
  char type = 0;
  char key = ' ';
  std::string text, target, flag;
};
EntryFields SplitEntryLine(std::string_view line);

// True when a file changed on the stamp's day counts as updated for a caller
// last on lastOn (the day of the last call counts).
bool ChangedSince(const platform::FileStamp& stamp, const ShortDate& lastOn);

}  // namespace qov::menu
