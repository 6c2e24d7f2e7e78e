/*
 * Follows a board's configuration outward from the front door's file and collects a finding for
 * each named file, directory or program that fails its test. CheckBoard parses that file, checks
 * its paths and the host lists, then enters the board directory and walks the menus from the start
 * menu; a known door met there has its own settings read from its own directory. One Checker
 * carries the report and the menus already visited through the walk. Names may be relative, so the
 * working directory matters: each successful chdir is followed by ResetDrives, and the walk
 * returns to where it began.
 */
#include "board/board_check.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "finder/area_line.h"
#include "menu/menu_file.h"
#include "messages/message_areas.h"
#include "menu/run_entry.h"
#include "node/node_config.h"
#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text_lines.h"
#include "runtime/config.h"

namespace qov::board {
namespace {

using platform::TrimBlanks;

// Width for settings files and host lists; menus are read with menu::kMenuLineWidth instead.
constexpr std::size_t kLineWidth = 513;

std::string Upper(std::string_view text) { return platform::AsciiUpper(text); }

// Case counts here, so callers that accept keys in any case pass the line through Upper first. A
// text shorter than the start simply compares unequal.
bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The whole file is read before the caller's loop begins, so a menu walk can open submenus or
// change directory between two lines.
std::vector<std::string> FileLines(const std::string& path, std::size_t width) {
  std::vector<std::string> lines;
  platform::LineReader reader(path, width);
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  return lines;
}

// A file in a directory, joined the way the directory is written: "/" for a
// native one, "\\" for a DOS one.
std::string Join(std::string_view dir, std::string_view name) {
  std::string out(dir);
  // A native directory written with a closing backslash gets a slash instead: "/bbs\" and "F" give
  // "/bbs/F", while "C:\BBS" and "F" give "C:\BBS\F". An empty directory leaves the name alone.
  if (!out.empty() && out[0] == '/' && out.back() == '\\') out.back() = '/';
  if (!out.empty() && !platform::IsPathSeparator(out.back())) out += out[0] == '/' ? '/' : '\\';
  return out + std::string(name);
}

// The native directory a process is in, to come back to.
std::string WorkingDirectory() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

// File, Dir and Program each count a target in looked before testing it, so failures count too.
// Their results tell the caller whether it makes sense to look inside: a missing directory gives
// one finding, not a second for the file in it.
class Checker {
 public:
  CheckReport report;

  // FindingLine prints the three parts as "where: what name", which is why some texts passed as
  // what end in a colon or in "of".
  void Add(const std::string& where, const std::string& what, const std::string& name) {
    report.findings.push_back({where, what, name});
  }

  // A file that must be there and readable; true when it is.
  bool File(const std::string& where, const std::string& name) {
    ++report.looked;
    std::optional<std::string> native = platform::ResolvePath(name);
    if (!native || platform::DirectoryExists(name) || !platform::FileExists(name)) {
      Add(where, platform::DirectoryExists(name) ? "a directory, not a file:" : "missing file", name);
      return false;
    }
    // access needs the native path, since the system knows nothing of DOS names. It tests the real
    // user's rights, not the effective user's.
    if (access(native->c_str(), R_OK) != 0) {
      Add(where, "unreadable file", name);
      return false;
    }
    return true;
  }

  bool Dir(const std::string& where, const std::string& name, bool writable = false) {
    ++report.looked;
    std::optional<std::string> native = platform::ResolvePath(name);
    if (!native || !platform::DirectoryExists(name)) {
      Add(where, "missing directory", name);
      return false;
    }
    // Search permission (X_OK) is asked for as well, because without it the names inside a
    // directory cannot be opened.
    if (access(native->c_str(), writable ? (R_OK | W_OK | X_OK) : (R_OK | X_OK)) != 0) {
      Add(where, writable ? "directory not writable" : "unreadable directory", name);
      return false;
    }
    return true;
  }

  // A program a menu entry or a setting runs: the native file, or nothing.
  std::optional<std::string> Program(const std::string& where, const std::string& name) {
    ++report.looked;
    if (std::optional<std::string> found = platform::FindProgram(name)) return found;
    // A file that is not executable runs through the command interpreter.
    if (platform::FileExists(name) && !platform::DirectoryExists(name)) {
      return platform::ResolvePath(name);
    }
    Add(where, "missing program", name);
    return std::nullopt;
  }

  // The settings of the doors the menus run, read from the door's own
  // directory as the door reads them.
  void DoorConfig(const std::string& where, const std::string& program);
  void KeyedConfig(const std::string& label, const std::string& path, bool viewer);
  void MessageConfig(const std::string& label, const std::string& path);
  void HostFiles(const std::string& hostMainDir);
  void Menu(const std::string& file, const std::string& where, bool start);

 private:
  // Resolved paths of the menus walked so far; menus that lead to each other would otherwise
  // recurse without end.
  std::set<std::string> menusSeen_;
};

// Reads up to the first empty line, with keys in any case. The viewer flag chooses between two
// formats: without it QOVICD: is a directory to check, with it the lines left over are list
// entries.
void Checker::KeyedConfig(const std::string& label, const std::string& path, bool viewer) {
  // The keys that name files and directories; every other key is a text.
  static const char* const kTextKeys[] = {"MENU:", "XMENU:", "HEAD:", "VERT:", "MORE:", "RETURN:",
                                          "NUMBER:", "SEARCH:"};
  for (const std::string& line : FileLines(path, kLineWidth)) {
    if (line.empty()) break;
    std::string upper = Upper(line);
    std::string value(runtime::ConfigValue(line));
    if (StartsWith(upper, "HOSTMAIN:")) {
      Dir(label + " HOSTMAIN:", value);
    } else if (StartsWith(upper, "INTRO:") || StartsWith(upper, "HELP:")) {
      // An empty INTRO: or HELP: value counts as none set and is no finding.
      if (!value.empty()) File(label + " " + upper.substr(0, upper.find(':') + 1), value);
    } else if (!viewer && StartsWith(upper, "QOVICD:")) {
      if (Dir(label + " QOVICD:", value)) {
        File(label + " QOVICD:", Join(value, "CDROM.HST"));
      }
    } else if (viewer) {
      bool textKey = false;
      for (const char* k : kTextKeys) textKey = textKey || StartsWith(upper, k);
      // An entry's file follows the last semicolon, so the description may contain some itself:
      // "Rules; new;R.TXT" names R.TXT under "Rules; new". A line without a semicolon is no entry.
      std::size_t semi = line.rfind(';');
      if (!textKey && semi != std::string::npos) {
        std::string file(TrimBlanks(std::string_view(line).substr(semi + 1)));
        File(label + " entry \"" + std::string(TrimBlanks(line.substr(0, semi))) + "\"", file);
      }
    }
  }
}

// Unlike KeyedConfig, an empty line does not end the reading here.
void Checker::MessageConfig(const std::string& label, const std::string& path) {
  // The message tool takes the value after the first blank of a line.
  for (const std::string& line : FileLines(path, kLineWidth)) {
    std::string upper = Upper(line);
    std::size_t blank = line.find(' ');
    std::string value(blank == std::string::npos ? "" : TrimBlanks(line.substr(blank + 1)));
    if (StartsWith(upper, "HOSTMAIN:")) Dir(label + " HOSTMAIN:", value);
    if (StartsWith(upper, "HOSTMESS:")) Dir(label + " HOSTMESS:", value);
    if (StartsWith(upper, "EDITOR:") && !value.empty()) {
      // Only the first word is the program: "EDITOR: ED.EXE /S" looks for ED.EXE and leaves the
      // switch out.
      Program(label + " EDITOR:", std::string(TrimBlanks(value.substr(0, value.find(' ')))));
    }
  }
}

// Takes the native path of a program that was found and picks its settings by base name:
// "/bbs/qovread3.exe" becomes QOVREAD3 and so reads QOVMESS3.CNF. Programs not in kDoors return
// without a finding, as nothing is known of their settings.
void Checker::DoorConfig(const std::string& where, const std::string& program) {
  std::size_t slash = program.find_last_of('/');
  std::string base = Upper(program.substr(slash == std::string::npos ? 0 : slash + 1));
  if (base.size() > 4 && (base.ends_with(".EXE") || base.ends_with(".COM"))) base.resize(base.size() - 4);
  static const char* const kDoors[] = {"QOVFIND3", "QOVVIEW3", "QOVMESS3", "QOVUSER3",
                                       "QOVREAD3", "QOVXFER3"};
  bool known = false;
  for (const char* d : kDoors) known = known || base == d;
  if (!known) return;
  std::string back = WorkingDirectory();
  std::string dir = slash == std::string::npos ? back : program.substr(0, slash);
  // For a program directly under the root the text before the slash is empty, which chdir would
  // refuse.
  if (slash == 0) dir = "/";
  if (chdir(dir.c_str()) != 0) return;
  platform::ResetDrives();
  // The message door reads the message tool's settings.
  std::string name = (base == "QOVREAD3" ? std::string("QOVMESS3") : base) + ".CNF";
  std::optional<std::string> path = runtime::FindConfigFile(name);
  // The door's directory goes in front so that a finding still names the file after the walk has
  // left that directory.
  if (path && (*path)[0] != '/') path = Join(dir, *path);
  ++report.looked;
  if (!path) {
    Add(where, "missing " + name + " (beside the program or along PATH) of", program);
  } else if (access(platform::ResolvePath(*path).value_or(*path).c_str(), R_OK) != 0) {
    Add(where, "unreadable", *path);
  } else if (base == "QOVFIND3" || base == "QOVVIEW3" || base == "QOVXFER3") {
    KeyedConfig(*path, *path, base == "QOVVIEW3");
  } else if (base == "QOVMESS3" || base == "QOVREAD3") {
    MessageConfig(*path, *path);
  } else {
    // The user tool reads only its first line: the host main directory.
    std::vector<std::string> lines = FileLines(*path, kLineWidth);
    if (lines.empty()) {
      Add(*path, "no host main directory in", *path);
    } else {
      Dir(*path + " line 1", std::string(TrimBlanks(lines[0])));
    }
  }
  // Going back waits until the settings are checked, because relative names in them count from the
  // door's directory.
  if (chdir(back.c_str()) != 0) return;
  platform::ResetDrives();
}

// FILES.HST must exist; MESSAGES.HST and USER.HST are checked only when present. Both lists are
// read up to their first empty line, and member lists are looked for in the host main directory.
void Checker::HostFiles(const std::string& hostMainDir) {
  std::string files = Join(hostMainDir, "FILES.HST");
  if (File("the host main directory", files)) {
    int n = 0;
    for (const std::string& line : FileLines(files, kLineWidth)) {
      if (line.empty()) break;
      ++n;
      std::string where = "FILES.HST line " + std::to_string(n);
      // The area as the file finder reads it.
      finder::FileArea area = finder::ParseAreaLine(line, finder::AreaLineKind::Board);
      // An area without a directory ends this list, while the message list below only skips such a
      // line.
      if (area.areaDir.empty()) break;
      where += " (area " + area.areaName + ")";
      if (Dir(where, area.areaDir)) {
        File(where + ": the area's file list", Join(area.areaDir, "XXXXXXXX.XXX"));
      }
      if (!area.memberList.empty()) File(where + ": member list", Join(hostMainDir, area.memberList));
    }
  }
  std::string messages = Join(hostMainDir, "MESSAGES.HST");
  if (platform::FileExists(messages) && File("the host main directory", messages)) {
    int n = 0;
    for (const std::string& line : FileLines(messages, kLineWidth)) {
      if (line.empty()) break;
      ++n;
      std::string where = "MESSAGES.HST line " + std::to_string(n);
      // The area as the message tool reads it.
      bool start = false;
      messages::MessageArea area = messages::ParseAreaLine(line, &start);
      if (area.path.empty()) continue;
      // Message directories must be writable, whereas the file areas above need only be readable.
      if (Dir(where, area.path, true)) File(where + ": the area's index", Join(area.path, "MESSAGE.IDX"));
      if (!area.memberListFile.empty()) {
        File(where + ": member list", Join(hostMainDir, area.memberListFile));
      }
    }
  }
  std::string users = Join(hostMainDir, "USER.HST");
  if (platform::FileExists(users)) {
    ++report.looked;
    std::optional<std::string> native = platform::ResolvePath(users);
    // File tests reading alone, so the user file, which needs writing too, is tested and counted
    // by hand.
    if (!native || access(native->c_str(), R_OK | W_OK) != 0) {
      Add("the host main directory", "USER.HST cannot be read and written:", users);
    }
  }
}

// Checks one menu and, through its M entries, the menus below it. start marks the board's first
// menu, which must name HOSTMAIN: and have an X entry; in a submenu a B entry will do as the way
// out.
void Checker::Menu(const std::string& file, const std::string& where, bool start) {
  if (!File(where, file)) return;
  std::optional<std::string> native = platform::ResolvePath(file);
  // This comes after File, so a missing menu is reported at each entry that names it, while an
  // existing one is walked once. If A leads to B and B back to A, the second visit to A ends here.
  if (!menusSeen_.insert(native.value_or(file)).second) return;
  std::string subSysop = menu::kDefaultSubSysopFile;
  bool subSysopNamed = false, subSysopUsed = false, hostMain = false, exitEntry = false;
  int n = 0;
  for (const std::string& line : FileLines(file, menu::kMenuLineWidth)) {
    ++n;
    if (line.empty()) break;
    std::string at = file + " line " + std::to_string(n);
    if (StartsWith(line, "HEAD:") || StartsWith(line, "PROMPT:") || StartsWith(line, "VERT:")) continue;
    if (StartsWith(line, "SUBSYSOP:")) {
      // The file is only noted here and checked after the loop, since a later line may name
      // another and entries flagged S may follow.
      subSysop = std::string(TrimBlanks(line.substr(line.find(':') + 1)));
      subSysopNamed = true;
      continue;
    }
    if (StartsWith(line, "HOSTMAIN:")) {
      hostMain = true;
      Dir(at + " HOSTMAIN:", std::string(TrimBlanks(line.substr(line.find(':') + 1))));
      continue;
    }
    std::string stripped(TrimBlanks(line));
    // A line of blanks alone gets type 0 and is reported below; only a truly empty line ends the
    // menu.
    char type = stripped.empty() ? 0 : platform::AsciiUpper(stripped[0]);
    if (std::string_view("SMDBX").find(type) == std::string_view::npos || type == 0) {
      Add(at, "not an entry of type S, M, D, B or X:", stripped);
      continue;
    }
    menu::EntryFields e = menu::SplitEntryLine(stripped);
    at += std::string(" (key ") + e.key + ")";
    if (Upper(TrimBlanks(e.flag)) == "S") subSysopUsed = true;
    if (type == 'X' || (!start && type == 'B')) exitEntry = true;
    if (type == 'S') File(at, e.target);
    if (type == 'M') Menu(e.target, at, false);
    if (type == 'D') {
      menu::EntryRunPlan plan =
          menu::PlanEntryRun(e.target, platform::CurrentDrive(), platform::CurrentDirectory());
      // The program word ends at the first blank of the sysop's own text.
      std::string_view own = std::string_view(plan.line).substr(std::min(plan.prefix, plan.line.size()));
      // The blank is sought after the prefix, so blanks within the prefix do no harm: with "C:\A
      // B\FIND /Q" and a prefix of 7, own is "FIND /Q" and the word is "C:\A B\FIND".
      std::string word = plan.line.substr(0, plan.line.size() - own.size() + std::min(own.find(' '), own.size()));
      std::optional<std::string> program = platform::FindProgram(word);
      ++report.looked;
      if (!program && platform::FileExists(word) && !platform::DirectoryExists(word)) {
        // A file that is not executable runs through the command interpreter.
        program = platform::ResolvePath(word);
      }
      std::string_view named = TrimBlanks(e.target);
      if (program) {
        DoorConfig(at, *program);
      } else {
        // The finding shows the first word as the menu has it, not the planned path; that is why
        // Program is not used here.
        Add(at, "missing program", std::string(named.substr(0, std::min(named.find(' '), named.size()))));
      }
    }
  }
  if (start && !hostMain) Add(file, "names no host main directory (HOSTMAIN:)", file);
  if (!exitEntry) Add(file, start ? "has no X entry" : "has no X or B entry", file);
  // Without a SUBSYSOP: line the default file is needed only if some entry carries the S flag.
  if (subSysopNamed || subSysopUsed) File(file + " SUBSYSOP:", subSysop);
}

}  // namespace

// A configuration that is missing or does not parse ends the check at once, as everything after it
// depends on its values.
CheckReport CheckBoard(const std::string& configFile) {
  Checker c;
  std::string back = WorkingDirectory();
  if (!c.File("the front door", configFile)) return c.report;
  std::optional<std::string> bytes = platform::ReadWholeFile(configFile);
  std::string error;
  std::optional<node::NodeConfig> config =
      bytes ? node::ParseNodeConfig(*bytes, &error) : std::nullopt;
  if (!config) {
    c.Add(configFile, "cannot be used: " + error, configFile);
    return c.report;
  }
  const std::string label = configFile;
  c.Dir(label + " HOSTMAIN:", config->hostMainDir);
  c.Dir(label + " LOGDIR:", config->logDir, true);
  // The front door makes the node directory at the first call when its
  // parent lets it.
  if (platform::DirectoryExists(config->nodeDir)) {
    c.Dir(label + " NODEDIR:", config->nodeDir, true);
  } else {
    std::string nodes = config->nodeDir;
    while (!nodes.empty() && platform::IsPathSeparator(nodes.back())) nodes.pop_back();
    // Closing separators are gone by now, so the cut finds the parent: "C:\BBS\NODES\" leads to
    // "C:\BBS\".
    std::size_t cut = platform::LastSeparator(nodes);
    c.Dir(label + " NODEDIR: the directory to make " + config->nodeDir + " in",
          cut == std::string::npos ? std::string() : nodes.substr(0, cut + 1), true);
  }
  if (!config->shell.empty()) c.Program(label + " SHELL:", config->shell);
  if (!config->welcomeText.empty()) c.File(label + " WELCOME:", config->welcomeText);
  if (!config->newUserText.empty()) c.File(label + " NEWUSER:", config->newUserText);
  c.HostFiles(config->hostMainDir);
  // The shell runs in the board directory (the front door's own when none
  // is set) and reads its start menu there.
  std::size_t slash = configFile.find_last_of('/');
  // For a file directly under the root slash is 0, and the length 1 keeps the "/" itself.
  std::string doorDir = slash == std::string::npos ? back : configFile.substr(0, slash ? slash : 1);
  if (chdir(doorDir.c_str()) == 0) {
    platform::ResetDrives();
    // BOARD: is tested only after entering the front door's directory, so a relative value counts
    // from there.
    if (config->boardDir.empty() || c.Dir(label + " BOARD:", config->boardDir)) {
      std::optional<std::string> board =
          config->boardDir.empty() ? std::optional<std::string>(doorDir)
                                   : platform::ResolvePath(config->boardDir);
      if (board && chdir(board->c_str()) == 0) {
        platform::ResetDrives();
        c.Menu("QOVENTR3.MNU", "the board directory", true);
      }
    }
  }
  if (chdir(back.c_str()) == 0) platform::ResetDrives();
  return c.report;
}

std::string FindingLine(const Finding& f) { return f.where + ": " + f.what + " " + f.name; }

}  // namespace qov::board
