/*
 * Streams one file line by line, gathers the matching lines in memory and writes them in large
 * pieces into the scratch results file. SearchList prepares the scratch directory, runs
 * CopyMatches and wipes the waiting line; when it returns true, the results stay in place for the
 * caller to show or pass on.
 */
#include "viewer/search_list.h"

#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "platform/text_lines.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/system_error.h"

namespace qov::viewer {
namespace {

constexpr std::size_t kLineWidth = 129;
constexpr std::size_t kFlushSize = 256 * 1024;
constexpr unsigned kDotLines = 20;

// Streams the matching lines of a file into the results file. False when
// the results could not be written.
bool CopyMatches(std::string_view fileName, const runtime::SearchPattern& pattern,
                 const std::string& resultsFile, bool& found) {
  platform::File results = platform::OpenFile(resultsFile, platform::OpenMode::Create);
  bool ok = results.isOpen();
  platform::LineReader reader(fileName, kLineWidth);
  std::string line, buffer;
  unsigned count = 0;
  runtime::SetBreakFlag(false);
  while (reader.Next(line)) {
    if (++count % kDotLines == 0) {
      runtime::WriteDirect(".");
      runtime::Colour().terminal().Flush();
      if (platform::HangupPending()) platform::ExitProgram(0);
      runtime::CheckBreak();
    }
    if (runtime::LineMatches(line, pattern)) {
      found = true;
      buffer += line;
      buffer += "\r\n";
      if (buffer.size() >= kFlushSize) {
        // One failed write makes ok false for good: later pieces are dropped, though the reading
        // goes on.
        ok = ok && results.Write(buffer);
        buffer.clear();
      }
    }
    // A break ends the search early, but the matches found so far are still written and count.
    if (runtime::BreakFlag()) break;
  }
  // Writes what is left below kFlushSize; a failed Close counts as a failed write too.
  ok = ok && results.Write(buffer) && results.Close();
  return ok;
}

}  // namespace

bool SearchList(std::string_view fileName, const runtime::SearchPattern& pattern,
                const runtime::ScratchDirectory& scratch) {
  runtime::ColourOutput& out = runtime::Colour();
  bool found = false;
  if (scratch.ResultsExist()) {
    scratch.DeleteResults();
  } else {
    scratch.Create();
  }
  if (platform::FileExists(fileName)) {
    if (out.colourMode) out.WriteCoded("\x1b[2J");
    out.LineEnd();
    out.WriteCoded("^X1Please wait. Searching.");
    if (!CopyMatches(fileName, pattern, scratch.resultsFile(), found)) {
      // Results that did not reach the file are neither shown nor added.
      scratch.DeleteResults();
      found = false;
      runtime::SystemError("Unable to write ", scratch.resultsFile(), false);
    }
  } else {
    runtime::SystemError("Unable to find ", fileName, false);
  }
  std::string clear = "\r";
  // 43 blanks cover the 23 characters of the waiting text and 20 dots.
  clear.append(43, ' ');
  clear += '\r';
  for (char c : clear) out.PutChar(c);
  if (!found) {
    out.LineEnd();
    out.WriteCoded("^X1No match found!");
  }
  return found;
}

}  // namespace qov::viewer
