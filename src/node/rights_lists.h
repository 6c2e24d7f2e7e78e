// The board's lists that grant something to a caller by name alone: the
// menus' sub-sysop lists, the member lists of file and message areas and
// the message tool's sysop name. A new caller may not sign up as anyone
// they name, and the purge tells the sysop which of them still name a
// user it removed. Names removed by a purge are kept for a while in
// "PURGED.LST" in the host main directory, so nobody can sign up as a
// removed sysop the day after.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace qov::node {

// Where the lists are found.
struct RightsPlaces {
  std::string hostMainDir;  // DOS form, with its backslash
  std::string boardDir;     // native; where the shell reads its menus; empty: hostMainDir
  std::string messConfig;   // the message tool's QOVMESS3.CNF; empty: looked for
};

enum class RightsKind { SubSysops, FileMembers, MessageMembers, MessageSysop };

struct RightsList {
  RightsKind kind;
  std::string path;  // native or DOS path as the board names it
};

// Every list file the board's menus, area files and message tool name
// (existing or not). The menus are followed from the start menu through
// their sub-menu entries.
std::vector<RightsList> FindRightsLists(const RightsPlaces& places);

// The message tool's settings files of the board: the one the front door's
// settings name, else every one found in the board directory, the host
// main directory, their sub-directories and along PATH.
std::vector<std::string> MessageConfigs(const RightsPlaces& places);

// True when one line of a list of that kind gives the name ("FIRST LAST",
// upper case) its right, as the program reading the list decides.
bool LineGrants(RightsKind kind, std::string_view line, std::string_view name);

// The lists that grant something to the name.
std::vector<std::string> ListsNaming(const std::vector<RightsList>& lists, std::string_view name);
// The same for many names, each list read once: the lists of names[i] in
// place i.
std::vector<std::vector<std::string>> ListsNamingEach(const std::vector<RightsList>& lists,
                                                      const std::vector<std::string>& names);

// The quarantine of purged names: one line per removed user, the day of
// the purge and the name ("2026-12-26 JOHN SMITH").
inline constexpr std::string_view kPurgedFile = "PURGED.LST";
std::string PurgedLine(const platform::Date& day, std::string_view name);
// The day of a line, or nothing when it holds none.
std::optional<platform::Date> PurgedLineDay(std::string_view line);
// The day of a line for the name, or nothing when the line is another's.
std::optional<platform::Date> PurgedDay(std::string_view line, std::string_view name);
// True when the name was purged fewer than days days before today.
bool RecentlyPurged(const std::string& hostMainDir, std::string_view name, int days,
                    const platform::Date& today);
// Adds the names to the quarantine file, which is rewritten whole without
// the lines older than days days: a quarantine that is over leaves no line
// behind. False when the file cannot be read or written (it then stays as
// it was).
bool RecordPurged(const std::string& hostMainDir, const std::vector<std::string>& names,
                  const platform::Date& day, int days);

}  // namespace qov::node
