/*
 * Puts the caller's values into a door's command line without letting them act as macros or split
 * words. A line travels as a list of pieces marked as the sysop's text or as inserted. ExpandLine
 * first cuts the sysop's text, then replaces the macros one after another, each replacement
 * splitting a piece around its value. Later searches skip inserted pieces, and words() uses the
 * same mark to decide which blanks end a word.
 */
#include "menu/macros.h"

#include <strings.h>

namespace qov::menu {
namespace {

// The bound on i keeps each comparison inside the text, which matters because a string_view need
// not end in a null.
std::size_t FindIgnoringCase(std::string_view text, std::string_view name) {
  if (name.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = 0; i + name.size() <= text.size(); ++i) {
    if (strncasecmp(text.data() + i, name.data(), name.size()) == 0) return i;
  }
  return std::string_view::npos;
}

// Shared by UsesDropFile and the table in ExpandLine, so both look for the same name.
constexpr std::string_view kDropFileMacro = "%DROPFILE";

const char* YesNo(bool value) { return value ? "Y" : "N"; }

// Cuts the sysop's pieces so that together they hold at most width
// characters; the values among them stay whole.
void CutSysopText(std::vector<LinePiece>& pieces, std::size_t width) {
  // Never exceeds width, so width - kept cannot wrap. With width 129, sysop pieces of 100 and 50
  // characters keep 100 and 29, and any later one becomes empty.
  std::size_t kept = 0;
  for (LinePiece& piece : pieces) {
    if (piece.inserted) continue;
    if (kept + piece.text.size() > width) piece.text.resize(width - kept);
    kept += piece.text.size();
  }
}

// Replaces the first occurrence of name in the sysop's text by value.
void ReplaceFirst(std::vector<LinePiece>& pieces, std::string_view name, const std::string& value) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].inserted) continue;
    std::size_t at = FindIgnoringCase(pieces[i].text, name);
    if (at == std::string::npos) continue;
    // The tail must be copied before the resize below drops it: "A%FIRSTB" becomes "A", the value
    // and "B".
    LinePiece after{pieces[i].text.substr(at + name.size()), false};
    pieces[i].text.resize(at);
    // The insert may move the pieces in memory, so they are reached by index and the function
    // returns at once.
    pieces.insert(pieces.begin() + i + 1, {LinePiece{value, true}, std::move(after)});
    return;
  }
}

}  // namespace

std::string ExpandedLine::text() const {
  std::string out;
  for (const LinePiece& piece : pieces) out += piece.text;
  return out;
}

std::vector<std::string> ExpandedLine::words() const {
  std::vector<std::string> words;
  bool open = false;  // the last word may still grow
  for (const LinePiece& piece : pieces) {
    if (piece.inserted) {
      // A value joins the word in front of it, and leaves it open for text behind it: "-n" and "3"
      // make "-n3". Even an empty value opens a word, which is dropped at the end if nothing but
      // blanks joins it.
      if (!open) words.emplace_back();
      words.back() += piece.text;
      open = true;
      continue;
    }
    for (char c : piece.text) {
      if (c == ' ') {
        open = false;
        continue;
      }
      if (!open) words.emplace_back();
      words.back() += c;
      open = true;
    }
  }
  // A value with nothing in it but blanks is no word, as when the sysop's
  // own blanks stood there.
  std::erase_if(words, [](const std::string& w) { return w.find_first_not_of(' ') == std::string::npos; });
  return words;
}

ExpandedLine ExpandLine(std::vector<LinePiece> line, const CallerInfo& caller, std::size_t width,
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
  ExpandedLine out{std::move(line)};
  // Cutting comes first, so a name that crosses the width is not expanded: 126 characters followed
  // by " %FIRST" end in " %F".
  CutSysopText(out.pieces, width);
  for (const auto& [name, value] : macros) ReplaceFirst(out.pieces, name, value);
  return out;
}

std::string ExpandMacros(std::string_view line, const CallerInfo& caller, std::size_t width,
                         std::string_view dropFile) {
  return ExpandLine({LinePiece{std::string(line), false}}, caller, width, dropFile).text();
}

bool UsesDropFile(std::string_view line) {
  return FindIgnoringCase(line, kDropFileMacro) != std::string_view::npos;
}

}  // namespace qov::menu
