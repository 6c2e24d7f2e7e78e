#include "menu/macros.h"

#include <strings.h>

namespace qov::menu {
namespace {

std::size_t FindIgnoringCase(std::string_view text, std::string_view name) {
  if (name.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + name.size() <= text.size(); ++i) {
    if (strncasecmp(text.data() + i, name.data(), name.size()) == 0) return i;
  }
  return std::string_view::npos;
}

const char* YesNo(bool value) { return value ? "Y" : "N"; }

}  // namespace

std::string ExpandMacros(std::string_view line, const CallerInfo& caller, std::size_t width) {
  const std::pair<std::string_view, std::string> macros[] = {
      {"%ANSI", YesNo(caller.colourMode)},
      {"%FIRST", caller.firstName},
      {"%LAST", caller.lastName},
      {"%HOTKEY", YesNo(caller.hotKeyMode)},
      {"%DATELASTON", caller.lastOnText},
      {"%NEWUSER", YesNo(caller.isNewUser)},
      {"%VER", caller.hostVersion},
  };
  std::string out(line.substr(0, width));
  for (const auto& [name, value] : macros) {
    std::size_t at = FindIgnoringCase(out, name);
    if (at == std::string::npos) continue;
    out.replace(at, name.size(), value);
    if (out.size() > width) out.resize(width);
  }
  return out;
}

}  // namespace qov::menu
