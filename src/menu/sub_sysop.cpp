/*
 * Looks a caller up in a list file: the name is built once, then the lines are compared in file
 * order and the first match ends the search.
 */
#include "menu/sub_sysop.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/text_lines.h"
#include "platform/wildcard.h"

namespace qov::menu {
namespace {
constexpr std::size_t kNameWidth = 41;
constexpr std::size_t kListLineWidth = 81;
}  // namespace

std::string SubSysopName(const CallerInfo& caller) {
  std::string name = caller.firstName + " " + caller.lastName;
  // Taking the smaller size keeps resize from padding a short name with NUL characters, which
  // would become part of the pattern.
  name.resize(std::min(name.size(), kNameWidth));
  return platform::AsciiUpper(name);
}

bool SubSysopLineMatches(std::string_view line, std::string_view name) {
  return platform::WildcardMatch(line, platform::LiteralPattern(name));
}

bool IsSubSysop(const std::string& listFile, const CallerInfo& caller) {
  if (!platform::FileExists(listFile)) return false;
  platform::LineReader reader(listFile, kListLineWidth);
  if (!reader.isOpen()) return false;
  std::string name = SubSysopName(caller);
  std::string line;
  while (reader.Next(line)) {
    if (SubSysopLineMatches(line, name)) return true;
  }
  return false;
}

}  // namespace qov::menu
