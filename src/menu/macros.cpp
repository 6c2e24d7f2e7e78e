#include "menu/macros.h"

#include <strings.h>

#include <vector>

namespace qov::menu {
namespace {

std::size_t FindIgnoringCase(std::string_view text, std::string_view name) {
  if (name.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + name.size() <= text.size(); ++i) {
    if (strncasecmp(text.data() + i, name.data(), name.size()) == 0) return i;
  }
  return std::string_view::npos;
}

constexpr std::string_view kDropFileMacro = "%DROPFILE";

const char* YesNo(bool value) { return value ? "Y" : "N"; }

// The line while it is expanded: the sysop's own text in pieces, with the
// values inserted between them. Only the pieces are searched for names, so
// a caller's value can never hold a macro that the line then acts on.
struct Piece {
  std::string text;
  bool inserted = false;
};

// Cuts the pieces so that together they hold at most width characters.
void CutTo(std::vector<Piece>& pieces, std::size_t width) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (kept + pieces[i].text.size() >= width) {
      pieces[i].text.resize(width - kept);
      pieces.resize(i + 1);
      return;
    }
    kept += pieces[i].text.size();
  }
}

// Replaces the first occurrence of name in the sysop's text by value.
void ReplaceFirst(std::vector<Piece>& pieces, std::string_view name, const std::string& value) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].inserted) continue;
    std::size_t at = FindIgnoringCase(pieces[i].text, name);
    if (at == std::string::npos) continue;
    Piece after{pieces[i].text.substr(at + name.size()), false};
    pieces[i].text.resize(at);
    pieces.insert(pieces.begin() + i + 1, {Piece{value, true}, std::move(after)});
    return;
  }
}

}  // namespace

std::string ExpandMacros(std::string_view line, const CallerInfo& caller, std::size_t width,
                         std::string_view dropFile) {
  const std::pair<std::string_view, std::string> macros[] = {
      {"%ANSI", YesNo(caller.colourMode)},
      {"%FIRST", caller.firstName},
      {"%LAST", caller.lastName},
      {"%HOTKEY", YesNo(caller.hotKeyMode)},
      {"%DATELASTON", caller.lastOnText},
      {"%NEWUSER", YesNo(caller.isNewUser)},
      {"%VER", caller.hostVersion},
      {"%NODE", caller.node ? std::to_string(*caller.node) : std::string()},
      {kDropFileMacro, std::string(dropFile)},
  };
  std::vector<Piece> pieces{Piece{std::string(line.substr(0, width)), false}};
  for (const auto& [name, value] : macros) {
    ReplaceFirst(pieces, name, value);
    CutTo(pieces, width);
  }
  std::string out;
  for (const Piece& piece : pieces) out += piece.text;
  return out;
}

bool UsesDropFile(std::string_view line) {
  return FindIgnoringCase(line, kDropFileMacro) != std::string_view::npos;
}

}  // namespace qov::menu
