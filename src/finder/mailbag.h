// The caller's mailbag: search results without their colour codes, each
// addition closed by a separator line. The doors only ever append to it. It
// is "MAILBAG.MSG" in the host main directory, unless the front door gives
// the call a mailbag of its own (QOV_MAILBAG, the file's path).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "finder/strip_codes.h"
#include "platform/files.h"

namespace qov::finder {

inline constexpr std::string_view kMailbagName = "MAILBAG.MSG";
// The environment variable that names the call's own mailbag file.
inline constexpr const char* kMailbagVariable = "QOV_MAILBAG";

// The mailbag of this call: QOV_MAILBAG when set, else "MAILBAG.MSG" in the
// host main directory.
std::string MailbagPath(std::string_view hostMainDir);

struct MailbagOptions {
  StripRule strip = StripRule::Finder;
  bool lineEndAfterSize = true;  // the file finder ends the size message with a line end
};

// One addition, built from the results line by line: every line stripped
// of its codes with CR LF, then 79 "-" and CR LF. It is written as it grows
// to a private file beside the mailbag, so its size costs no memory.
class MailbagAddition {
 public:
  MailbagAddition(std::string_view hostMainDir, StripRule strip);
  // A line as it was written to the results file; it comes out as the
  // file would give it back (in pieces of 513 characters).
  void AddResultsLine(std::string_view line);
  // Every line of a results file.
  void AddResultsFile(std::string_view resultsPath);
  // Adds the separator line; false when the addition could not be written
  // whole.
  bool Finish();
  platform::File& file() { return file_; }

 private:
  void Flush();
  // One line (of at most 513 characters) without its codes, and its end.
  void AddLine(std::string_view piece);

  StripRule strip_;
  platform::File file_;
  std::string buffer_;    // its first used_ bytes are the addition's next piece
  std::size_t used_ = 0;
  bool failed_ = false;
};

// The size shown to the caller: whole kilobytes plus one.
unsigned MailbagSizeK(std::uint64_t bytes);

// Finishes an addition, appends it whole and tells the caller the mailbag's
// new size. On a failed write the caller is not told of an addition, the
// failure goes to the error log, and false is returned.
bool AppendToMailbag(std::string_view hostMainDir, MailbagAddition& addition,
                     const MailbagOptions& options);

// Appends the results file (AddResultsFile, then AppendToMailbag).
bool AddToMailbag(std::string_view hostMainDir, std::string_view resultsPath,
                  const MailbagOptions& options);

}  // namespace qov::finder
