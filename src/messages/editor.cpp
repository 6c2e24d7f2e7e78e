#include "messages/editor.h"

#include "messages/browser.h"
#include "messages/browser_screen.h"
#include "messages/text_util.h"
#include "messages/validation.h"
#include "platform/dos_path.h"
#include "platform/process.h"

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

bool EditorExists(const Tool& tool) {
  return pf::FindProgram(tool.settings.editor).has_value();
}

void RunEditor(Tool& tool, std::string_view textPath) {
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
