// The shell's way of typing a text file: a clear screen first, the shell's
// More prompt after every 20 lines, and the RETURN prompt at the end unless
// the caller stopped early.
#include "menu/shell_state.h"
#include "platform/files.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::menu {
namespace {
constexpr std::string_view kLead = "^L^C0^J";
}

void ShowFile(const std::string& name) {
  if (!platform::FileExists(name)) {
    runtime::WriteCoded(kLead);
    runtime::SystemError("Unable to find", name, false);
    return;
  }
  runtime::ShowFileOptions options;
  options.before = kLead;
  options.more = runtime::kShellMore;
  switch (runtime::ShowFile(name, options)) {
    case runtime::ShowResult::Missing:
      runtime::SystemError("Unable to find", name, false);
      return;
    case runtime::ShowResult::Stopped:
      runtime::LineEnd();
      return;
    case runtime::ShowResult::Shown:
      break;
  }
  runtime::WriteCoded("^X3");
  runtime::WriteCoded(runtime::kDefaultReturnPrompt);
  while (runtime::ReadPlainKey() != '\r') {
  }
  runtime::WriteCoded("^C0");
  runtime::LineEnd();
  runtime::LineEnd();
}

}  // namespace qov::menu
