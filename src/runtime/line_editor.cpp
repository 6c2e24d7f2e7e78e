// The line editor: a working copy of the lines, an entry mode that inserts
// typed lines at a place, and a command prompt. Our own texts go out through
// WriteCoded; the text's lines go out with their control bytes shown as "?"
// and their colour codes as typed, so listing a text never acts on it.
#include "runtime/line_editor.h"

#include <optional>

#include "platform/ascii.h"
#include "platform/decimal.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"

namespace qov::runtime {
namespace {

constexpr std::size_t kListPage = 20;

constexpr std::string_view kHelp[] = {
    "^X9A^X8  go on writing after the last line   ^X9I^X8  insert lines before a line",
    "^X9L^X8  list the text                       ^X9D^X8  delete a line",
    "^X9E^X8  type a line again                   ^X9S^X8  save the text and end",
    "^X9Q^X8  end without saving                  ^X9?^X8  these commands^C0",
};

struct Editor {
  std::vector<std::string> lines;
  LineEditorLimits limits;
};

void WriteLineNumber(std::size_t number) {
  std::string n = std::to_string(number);
  if (n.size() < 3) n.insert(0, 3 - n.size(), ' ');
  WriteCoded("^X8");
  WriteDirect(n + ": ");
  WriteCoded("^C0");
}

void Say(std::string_view coded) {
  WriteCoded(coded);
  WriteCoded("^C0");
  LineEnd();
}

// Typed text is data: a byte that could act on a terminal or a reader of
// the file is left out.
std::string TypedLine(std::size_t width) {
  std::string typed = platform::InertText(ReadLine(width), '\0');
  LineEnd();
  return typed;
}

// Lines typed one after another go in before the line at index at; a line
// of only "/" ends the entry.
void EnterLines(Editor& e, std::size_t at) {
  for (;;) {
    if (e.lines.size() >= e.limits.maxLines) {
      Say("^X1The text is full.");
      return;
    }
    WriteLineNumber(at + 1);
    std::string typed = TypedLine(e.limits.width);
    if (typed == "/") return;
    e.lines.insert(e.lines.begin() + static_cast<std::ptrdiff_t>(at), typed);
    ++at;
  }
}

void ListLines(const Editor& e) {
  for (std::size_t i = 0; i < e.lines.size(); ++i) {
    if (i > 0 && i % kListPage == 0 && AskMore(kDefaultMorePrompt) == MoreAnswer::Stop) return;
    WriteLineNumber(i + 1);
    WriteDirect(platform::InertText(e.lines[i]));
    LineEnd();
  }
}

// A line number from 1 to most; nothing (and a notice) for anything else.
std::optional<std::size_t> AskLineNumber(std::string_view prompt, std::size_t most) {
  WriteCoded(prompt);
  WriteCoded(" ^C0");
  std::string typed = TypedLine(4);
  std::optional<std::uint64_t> n = platform::ParseDecimal(typed, most);
  if (!n || *n == 0) {
    Say("^X1No such line.");
    return std::nullopt;
  }
  return static_cast<std::size_t>(*n);
}

void EditOneLine(Editor& e) {
  std::optional<std::size_t> n = AskLineNumber("^X8Type again line:", e.lines.size());
  if (!n) return;
  std::string& line = e.lines[*n - 1];
  WriteCoded("^X8Was: ^C0");
  WriteDirect(platform::InertText(line));
  LineEnd();
  WriteCoded("^X8Now: ^C0");
  std::string typed = TypedLine(e.limits.width);
  if (typed.empty()) {
    Say("^X8Unchanged.");
  } else {
    line = typed;
  }
}

}  // namespace

LineEditResult EditLines(std::vector<std::string>& lines, const LineEditorLimits& limits) {
  Editor e{lines, limits};
  if (e.limits.width == 0 || e.limits.width > 129) e.limits.width = 129;
  WriteCoded("^C0");
  LineEnd();
  Say("^X3Type your text. A line of only / brings the commands.");
  ListLines(e);
  EnterLines(e, e.lines.size());
  for (;;) {
    WriteCoded("^X8Command (A, L, I, D, E, S, Q or ?): ^C0");
    char key = ReadAnswerKey(false);
    LineEnd();
    switch (key) {
      case 'A':
        EnterLines(e, e.lines.size());
        break;
      case 'L':
        ListLines(e);
        break;
      case 'I':
        if (std::optional<std::size_t> n =
                AskLineNumber("^X8Insert before line:", e.lines.size() + 1)) {
          EnterLines(e, *n - 1);
        }
        break;
      case 'D':
        if (std::optional<std::size_t> n = AskLineNumber("^X8Delete line:", e.lines.size())) {
          e.lines.erase(e.lines.begin() + static_cast<std::ptrdiff_t>(*n - 1));
          Say("^X8Line " + std::to_string(*n) + " deleted.");
        }
        break;
      case 'E':
        EditOneLine(e);
        break;
      case 'S':
        lines = std::move(e.lines);
        Say("^X3Saved.");
        return LineEditResult::Saved;
      case 'Q':
        if (AskYesNo("^X1End without saving? ^X8(Y/N)", false)) return LineEditResult::Aborted;
        break;
      default:
        for (std::string_view help : kHelp) Say(help);
        break;
    }
  }
}

}  // namespace qov::runtime
