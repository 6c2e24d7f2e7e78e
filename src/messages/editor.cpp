#include "messages/editor.h"

#include "messages/browser.h"
#include "messages/browser_screen.h"
#include "messages/text_util.h"
#include "messages/validation.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/text_lines.h"
#include "runtime/line_editor.h"

namespace qov::messages {

namespace pf = qov::platform;

std::string NormaliseName(const Tool& tool, std::string_view text) {
  std::string name = TidyName(text);
  return EqualNoCase(name, "SYSOP") ? tool.settings.sysop : name;
}

bool EditAddressee(Tool& tool, std::string& name) {
  std::string typed = name;
  if (!InputBox(tool, "Edit Message Destination", "To : ", typed, kHeaderTextLength)) return false;
  typed = TidyName(typed);
  if (typed.empty() || StartsWith(tool.settings.sysop, typed) || StartsWith(typed, "SYSOP"))
    return false;
  if (!CheckAddressee(tool, typed)) return false;
  name = typed;
  return true;
}

namespace {

constexpr std::size_t kTextLineBuffer = 513;

// On a caller's line the text is edited with the suite's own line editor on
// the caller's terminal, which runs nothing and opens no other file; the
// screen is left for the edit as for an external editor.
void EditOnCallersLine(Tool& tool, std::string_view textPath) {
  std::vector<std::string> lines;
  pf::LineReader reader(textPath, kTextLineBuffer);
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  pf::RunBeforeChild();
  runtime::LineEditResult result = runtime::EditLines(lines);
  pf::RunAfterChild();
  if (result != runtime::LineEditResult::Saved) return;
  pf::ReplaceFile out(textPath);
  bool ok = out.isOpen();
  for (std::size_t i = 0; ok && i < lines.size(); ++i) ok = out.Write(lines[i] + "\r\n");
  if (!(ok && out.Commit())) {
    int error = out.error();
    out.Abandon();
    FailureNotice(tool, "Unable to save the message text. Press any key.",
                  FailureDetail(tool, textPath, "cannot be written", error));
  }
}

}  // namespace

bool EditorExists(const Tool& tool) {
  return pf::OnCallersLine() || pf::FindProgram(tool.settings.editor).has_value();
}

void RunEditor(Tool& tool, std::string_view textPath) {
  if (pf::OnCallersLine()) {
    EditOnCallersLine(tool, textPath);
    return;
  }
  // The editor is a program of this machine: it gets the file's own path,
  // as the one argument word.
  std::optional<std::string> native = pf::ResolvePath(textPath);
  std::optional<int> status =
      native ? pf::RunProgram(tool.settings.editor, {*native}) : std::nullopt;
  if (!status) Notice(tool, "Not enough memory for Editor. Press any key.");
}

void RunEditorOnText(Tool& tool, std::uint16_t textNumber) {
  BrowserState& b = tool.browser;
  b.index.Close();
  std::string path = TextFilePath(tool.dirs, textNumber);
  if (EnsureText(tool.dirs, textNumber))
    RunEditor(tool, path);
  else
    FailureNotice(tool, kTextNotice, FailureDetail(tool, path, "cannot be created", 0));
  DrawMenus(tool);
  b.index.Open(tool.dirs.indexDirectory);
}

}  // namespace qov::messages
