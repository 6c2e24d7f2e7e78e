/*
 * Finds the files that give callers special rights on a board, tells which of them name a given
 * caller, and keeps the dated record of removed names. FindRightsLists collects the lists from
 * menus, area files and the settings of the file finder and message tool; its result goes to
 * ListsNamingEach, which reads each list and asks LineGrants about its lines, or compares the
 * configured sysop name. RecordPurged writes the lines that RecentlyPurged later reads, and both
 * count days in the same way, so a name stops being held on the day its line may be dropped.
 */
#include "node/rights_lists.h"

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <set>

#include "finder/area_line.h"
#include "finder/finder_config.h"
#include "finder/member_list.h"
#include "menu/menu_file.h"
#include "menu/sub_sysop.h"
#include "messages/message_areas.h"
#include "messages/settings.h"
#include "platform/ascii.h"
#include "platform/decimal.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/text_lines.h"
#include "runtime/config.h"

namespace qov::node {
namespace {

// Bounds the walk through the menus. Menus that lead back to each other end sooner, since a file
// already seen is not read again.
constexpr std::size_t kMaxMenus = 256;
constexpr std::size_t kAreaLineWidth = 513;
constexpr std::size_t kListLineWidth = 81;

// A name as the shell's current directory (the board) would find it.
std::string InBoard(const std::string& boardDir, std::string_view name) {
  // A rooted name or one with a drive, such as C:X.MNU, does not depend on the board and is
  // returned unchanged, as is every name when no board is known.
  bool rooted = !name.empty() && platform::IsPathSeparator(name[0]);
  bool drive = name.size() >= 2 && name[1] == ':';
  if (rooted || drive || boardDir.empty()) return std::string(name);
  std::string dir = boardDir;
  if (!platform::IsPathSeparator(dir.back())) dir += '/';
  return dir + std::string(name);
}

// The menus from the start menu on, each read once, and the sub-sysop
// lists they name. Every menu that has no "SUBSYSOP:" line uses the
// default list, so the default is always one of them.
void AddMenuLists(const std::string& boardDir, std::vector<RightsList>& out) {
  std::set<std::string> seen, lists;
  std::vector<std::string> todo = {InBoard(boardDir, "QOVENTR3.MNU")};
  lists.insert(InBoard(boardDir, menu::kDefaultSubSysopFile));
  while (!todo.empty() && seen.size() < kMaxMenus) {
    std::string file = todo.back();
    todo.pop_back();
    std::optional<std::string> native = platform::ResolvePath(file);
    // The resolved name is what counts as seen, so two spellings of one menu are read once. A name
    // that does not resolve is passed over and does not use up the limit.
    if (!native || !seen.insert(*native).second) continue;
    platform::LineReader reader(*native, menu::kMenuLineWidth);
    if (!reader.isOpen()) continue;
    std::string line;
    // The first empty line ends a menu; entries after it are not followed.
    while (reader.Next(line) && !line.empty()) {
      if (line.rfind("SUBSYSOP:", 0) == 0) {
        // The 9 is the length of "SUBSYSOP:". A line with no value adds nothing, and the default
        // list is in the set already.
        std::string_view value = platform::TrimBlanks(std::string_view(line).substr(9));
        if (!value.empty()) lists.insert(InBoard(boardDir, value.substr(0, menu::kPathWidth)));
        continue;
      }
      menu::EntryFields e = menu::SplitEntryLine(line);
      if (e.type == 'M' && !e.target.empty()) todo.push_back(InBoard(boardDir, e.target));
    }
  }
  for (const std::string& l : lists) out.push_back({RightsKind::SubSysops, l});
}

// The member lists an area file names; they lie in the host main directory.
void AddAreaFileLists(const std::string& areaFile, finder::AreaLineKind kind, const std::string& hostMainDir,
                      std::vector<RightsList>& out) {
  // The member list's name is put straight behind hostMainDir, so the caller must pass that
  // directory with its separator. An area file that cannot be opened adds no lists.
  platform::LineReader reader(areaFile, kAreaLineWidth);
  if (!reader.isOpen()) return;
  std::string line;
  while (reader.Next(line)) {
    finder::FileArea area = finder::ParseAreaLine(line, kind);
    if (!area.memberList.empty()) out.push_back({RightsKind::FileMembers, hostMainDir + area.memberList});
  }
}

// The file finder's areas: those of FILES.HST and of each CD-ROM its
// settings name.
void AddFinderLists(const std::string& configPath, std::vector<RightsList>& out) {
  finder::FinderConfig config = finder::DefaultFinderConfig(false);
  std::optional<std::string> bytes = platform::ReadWholeFile(configPath);
  if (!bytes) return;
  (void)runtime::ReadConfigText(*bytes, finder::FinderConfigRules(config, false));
  // Without a host main directory the area files cannot be placed, so such a configuration adds
  // nothing.
  if (config.hostMainDir.empty()) return;
  std::string host = platform::WithTrailingBackslash(config.hostMainDir);
  AddAreaFileLists(host + "FILES.HST", finder::AreaLineKind::Board, host, out);
  for (const std::string& root : config.cdRoots) {
    // The area file lies on the CD-ROM root, but the member lists it names are still looked for in
    // the host main directory.
    AddAreaFileLists(platform::WithTrailingBackslash(root) + "CDROM.HST", finder::AreaLineKind::CdRom, host, out);
  }
}

void AddMessageLists(const std::string& hostMainDir, std::vector<RightsList>& out) {
  std::optional<messages::AreaList> areas = messages::ReadMessageAreas(hostMainDir, false);
  if (!areas) return;
  for (const messages::MessageArea& a : areas->areas) {
    if (!a.memberListFile.empty()) {
      out.push_back({RightsKind::MessageMembers,
                     platform::WithTrailingBackslash(hostMainDir) + a.memberListFile});
    }
  }
}

bool SameName(std::string_view a, std::string_view b) {
  std::string x = platform::AsciiUpper(platform::TrimBlanks(a));
  std::string y = platform::AsciiUpper(platform::TrimBlanks(b));
  return x == y;
}

// The sysop name the message tool's settings give (its default without them).
std::string ConfiguredSysop(const std::string& configPath) {
  // The default sysop name stands when there is no path, when the file cannot be read and when its
  // settings do not parse.
  messages::Settings settings;
  if (!configPath.empty()) {
    std::optional<std::vector<std::string>> lines = messages::ReadSettingLines(configPath);
    if (lines) {
      if (std::optional<messages::Settings> read = messages::ParseSettings(*lines)) settings = *read;
    }
  }
  return settings.sysop;
}

// The message tool takes "SYSOP" for its sysop and his configured name.
bool SysopGrants(std::string_view sysop, std::string_view name) {
  // The SYSOP test looks at the start of the name and minds its case; the configured name is
  // compared without regard to case or outer blanks.
  return name.rfind("SYSOP", 0) == 0 || SameName(sysop, name);
}

// A program's configuration in a directory or one of its sub-directories
// (a board keeps its doors and sysop tools in directories of their own).
void FindConfigs(const std::string& dir, std::string_view name, std::set<std::string>& out) {
  namespace fs = std::filesystem;
  std::optional<std::string> native = platform::ResolvePath(dir.empty() ? "." : dir);
  if (!native) return;
  std::error_code ec;
  std::vector<fs::path> dirs = {fs::path(*native)};
  // The limit of 200 counts the directory itself, so at most 199 of its sub-directories are
  // searched. The search goes one level deep; an error while listing ends it with the directories
  // found so far.
  for (fs::directory_iterator it(*native, ec), end; !ec && it != end && dirs.size() < 200; it.increment(ec)) {
    if (it->is_directory(ec)) dirs.push_back(it->path());
  }
  for (const fs::path& d : dirs) {
    std::string path = (d / std::string(name)).string();
    if (std::optional<std::string> found = platform::ResolvePath(path); found && platform::FileExists(*found)) {
      // The resolved path goes into the set, so a file reached through both the board and the host
      // main directory is kept once.
      out.insert(*found);
    }
  }
}

// Days since 1 January 1970, so that two dates can be subtracted across months and years: 1 March
// 2023 less 27 February 2023 gives 2. A day past the month's end runs on into the next month, 31
// February 2023 counting as 3 March.
long DaysFromCivil(const platform::Date& d) {
  using namespace std::chrono;
  return sys_days(year_month_day(year(d.year), month(static_cast<unsigned>(d.month)),
                                 day(static_cast<unsigned>(d.day))))
      .time_since_epoch()
      .count();
}

// The shell's current directory, where it reads its menus.
std::string BoardOf(const RightsPlaces& places) {
  if (!places.boardDir.empty()) return places.boardDir;
  // When this is empty too, InBoard leaves names as they are and FindConfigs looks in the current
  // directory.
  return platform::ResolvePath(places.hostMainDir).value_or("");
}

}  // namespace

std::vector<std::string> MessageConfigs(const RightsPlaces& places) {
  // A configuration named by the caller is the sole answer; the search below is for when none is
  // given.
  if (!places.messConfig.empty()) return {places.messConfig};
  std::set<std::string> configs;
  for (const std::string& dir : {BoardOf(places), places.hostMainDir}) FindConfigs(dir, messages::kConfigName, configs);
  if (std::optional<std::string> found = runtime::FindConfigFile(messages::kConfigName)) {
    configs.insert(platform::ResolvePath(*found).value_or(*found));
  }
  return {configs.begin(), configs.end()};
}

std::vector<RightsList> FindRightsLists(const RightsPlaces& places) {
  std::vector<RightsList> out;
  std::string board = BoardOf(places);
  AddMenuLists(board, out);
  AddAreaFileLists(places.hostMainDir + "FILES.HST", finder::AreaLineKind::Board, places.hostMainDir, out);
  std::set<std::string> finders;
  for (const std::string& dir : {board, places.hostMainDir}) FindConfigs(dir, finder::kConfigName, finders);
  for (const std::string& f : finders) AddFinderLists(f, out);
  std::vector<std::string> configs = MessageConfigs(places);
  // Each message configuration may name a host main directory of its own, whose areas have member
  // lists too. The set keeps equal names from being read twice.
  std::set<std::string> messageHosts = {places.hostMainDir};
  for (const std::string& c : configs) {
    out.push_back({RightsKind::MessageSysop, c});
    std::optional<std::vector<std::string>> lines = messages::ReadSettingLines(c);
    if (!lines) continue;
    std::optional<messages::Settings> s = messages::ParseSettings(*lines);
    if (s && !s->hostMain.empty()) messageHosts.insert(platform::WithTrailingBackslash(s->hostMain));
  }
  // An empty path stands for the default sysop name: ConfiguredSysop reads no file for it, so that
  // name is checked even on a board with no message configuration.
  if (configs.empty()) out.push_back({RightsKind::MessageSysop, ""});
  for (const std::string& h : messageHosts) AddMessageLists(h, out);
  // Each list once, by the name the system gives it.
  std::vector<RightsList> unique;
  std::set<std::pair<int, std::string>> seen;
  for (RightsList& l : out) {
    // A list that does not resolve keeps its given name. The empty path must stay empty, since
    // ListsNamingEach recognises the default sysop by it.
    if (!l.path.empty()) l.path = platform::ResolvePath(l.path).value_or(l.path);
    // The kind is part of the key because LineGrants reads each kind by its own rule; one file
    // used as two kinds of list has to be checked under both.
    if (seen.insert({static_cast<int>(l.kind), l.path}).second) unique.push_back(l);
  }
  return unique;
}

bool LineGrants(RightsKind kind, std::string_view line, std::string_view name) {
  switch (kind) {
    case RightsKind::SubSysops:
      // Just the line is put in upper case for the first test; SameName folds both sides, so a
      // line holding the plain name matches in any case.
      return menu::SubSysopLineMatches(platform::AsciiUpper(line), name) || SameName(line, name);
    case RightsKind::FileMembers:
      return finder::MemberLineMatches(line, name);
    case RightsKind::MessageMembers: {
      // The message tool admits every name a list line begins with.
      std::string text = finder::MemberLineText(line);
      // The line's text must begin with the name, not the other way round: text "ANN LEEDS" grants
      // "ANN LEE" as well as "ANN LEEDS", but not "ANN LEEDS JR".
      return !text.empty() && text.rfind(name, 0) == 0;
    }
    case RightsKind::MessageSysop:
      // The sysop's name comes from settings, not from a list of lines; ListsNamingEach settles
      // this kind through SysopGrants.
      return false;
  }
  return false;
}

std::vector<std::vector<std::string>> ListsNamingEach(const std::vector<RightsList>& lists,
                                                      const std::vector<std::string>& names) {
  // The result runs parallel to names: out[i] holds the lists that name names[i], and stays empty
  // when none does.
  std::vector<std::vector<std::string>> out(names.size());
  for (const RightsList& l : lists) {
    // Each list is read once for all the names.
    std::vector<bool> named(names.size(), false);
    if (l.kind == RightsKind::MessageSysop) {
      std::string sysop = ConfiguredSysop(l.path);
      for (std::size_t i = 0; i < names.size(); ++i) named[i] = SysopGrants(sysop, names[i]);
    } else {
      platform::LineReader reader(l.path, kListLineWidth);
      // A list that cannot be opened is left out without a report, so an empty answer does not
      // prove that every list was read.
      if (!reader.isOpen()) continue;
      std::string line;
      while (reader.Next(line)) {
        for (std::size_t i = 0; i < names.size(); ++i) {
          // One match is enough, so a list that names a caller on several lines is still shown
          // once for him.
          if (!named[i] && LineGrants(l.kind, line, names[i])) named[i] = true;
        }
      }
    }
    const std::string shown =
        l.kind == RightsKind::MessageSysop && l.path.empty() ? std::string(messages::kConfigName) : l.path;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (named[i]) out[i].push_back(shown);
    }
  }
  return out;
}

std::vector<std::string> ListsNaming(const std::vector<RightsList>& lists, std::string_view name) {
  // One name in gives exactly one entry out, so front() has something to return even when no list
  // matches.
  return ListsNamingEach(lists, {std::string(name)}).front();
}

std::string PurgedLine(const platform::Date& day, std::string_view name) {
  char date[16];
  // Writes a fixed 11 characters before the name, as in "2024-03-05 ANN LEE". PurgedLineDay and
  // PurgedDay rely on these positions, so the three must change together.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d ", day.year % 10000, day.month % 100, day.day % 100);
  return date + std::string(name);
}

std::optional<platform::Date> PurgedLineDay(std::string_view line) {
  // The length is checked first, since the places 4, 7 and 10 are read directly after it.
  if (line.size() < 11 || line[4] != '-' || line[7] != '-' || line[10] != ' ') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::size_t at[3] = {0, 5, 8}, len[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    std::optional<std::uint64_t> part = platform::ParseDecimal(line.substr(at[i], len[i]), 9999);
    if (!part) return std::nullopt;
    parts[i] = static_cast<int>(*part);
  }
  // A day up to 31 passes in any month; DaysFromCivil can still count it.
  if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) return std::nullopt;
  platform::Date d;
  d.year = parts[0];
  d.month = parts[1];
  d.day = parts[2];
  return d;
}

std::optional<platform::Date> PurgedDay(std::string_view line, std::string_view name) {
  // The name starts at place 11. The length check must come first, as substr throws when its start
  // lies beyond the end.
  if (line.size() < 11 || !SameName(line.substr(11), name)) return std::nullopt;
  return PurgedLineDay(line);
}

bool RecentlyPurged(const std::string& hostMainDir, std::string_view name, int days,
                    const platform::Date& today) {
  if (days <= 0) return false;
  platform::LineReader reader(hostMainDir + std::string(kPurgedFile), kListLineWidth);
  if (!reader.isOpen()) return false;
  long now = DaysFromCivil(today);
  std::string line;
  while (reader.Next(line)) {
    std::optional<platform::Date> d = PurgedDay(line, name);
    // With 30 days, a name removed on 1 March is held on 30 March (29 days) and free on 31 March
    // (30 days). A date still to come gives a negative count and holds the name as well.
    if (d && now - DaysFromCivil(*d) < days) return true;
  }
  return false;
}

bool RecordPurged(const std::string& hostMainDir, const std::vector<std::string>& names,
                  const platform::Date& day, int days) {
  if (names.empty()) return true;
  std::string path = hostMainDir + std::string(kPurgedFile);
  // From the read of the old lines to the rename: two removals at once
  // each keep the other's names.
  platform::FileLock lock = platform::FileLock::Take(path);
  if (!lock) return false;
  std::string old;
  if (platform::FileExists(path)) {
    std::optional<std::string> bytes = platform::ReadWholeFile(path);
    // An existing record that cannot be read stops the work here; going on would replace it with
    // the new names alone.
    if (!bytes) return false;
    old = std::move(*bytes);
  }
  // A name whose quarantine is over opens to sign-ups again; its line goes.
  // Lines that hold no day of ours are the sysop's and stay.
  long today = DaysFromCivil(day);
  std::string text;
  // The width is larger than any line of the text can be, so long lines are not cut when the
  // record is written back. Empty lines are dropped.
  for (const std::string& line : platform::SplitLines(old, old.size() + 1)) {
    if (line.empty()) continue;
    std::optional<platform::Date> d = PurgedLineDay(line);
    // The exact opposite of the test in RecentlyPurged, so no line is dropped while it still holds
    // a name, provided both are given the same number of days.
    if (d && today - DaysFromCivil(*d) >= days) continue;
    text += line + "\r\n";
  }
  for (const std::string& n : names) text += PurgedLine(day, platform::TrimBlanks(n)) + "\r\n";
  platform::ReplaceFile target(path);
  // Success needs all three steps. The lock is held until the function returns, and so covers the
  // commit.
  return target.isOpen() && target.Write(text) && target.Commit();
}

}  // namespace qov::node
