/*
 * Plays a coded file through the colour output that also serves the screen, with the console
 * output redirected so that the translated text lands in a file. RunConvertMode asks for the names
 * and checks the input; ConvertFile redirects, shows and restores.
 */
#include "viewer/convert_mode.h"

#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"

namespace qov::viewer {
namespace {
constexpr std::size_t kNameWidth = 129;
}

bool ConvertFile(std::string_view input, std::string_view output) {
  runtime::ColourOutput& out = runtime::Colour();
  // Text still waiting for the screen must leave first, or it would end up in the output file.
  out.terminal().Flush();
  if (!platform::RedirectOutputToFile(output)) return false;
  bool wasColour = out.colourMode;
  out.colourMode = true;
  runtime::ShowFileOptions show;
  show.paging = false;
  show.watchBreak = false;
  runtime::ShowFile(input, show);
  // Flushed before the restore, since the tail of the text would otherwise reach the console.
  out.terminal().Flush();
  out.colourMode = wasColour;
  return platform::RestoreConsoleOutput();
}

void RunConvertMode() {
  runtime::WriteDirect("Enter filename to convert: ");
  std::string input = runtime::ReadLine(kNameWidth);
  runtime::LineEnd();
  runtime::WriteDirect("Enter output filename    : ");
  std::string output = runtime::ReadLine(kNameWidth);
  runtime::LineEnd();
  runtime::WriteDirect("Please wait ....");
  runtime::LineEnd();
  if (!platform::FileExists(input)) {
    runtime::WriteDirect("Unable to find file.");
    runtime::LineEnd();
    return;
  }
  if (!ConvertFile(input, output)) {
    runtime::WriteDirect("Unable to create file.");
    runtime::LineEnd();
  }
}

}  // namespace qov::viewer
