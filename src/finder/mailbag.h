// The caller's mailbag "MAILBAG.MSG" in the host main directory: search
// results without their colour codes, each addition closed by a separator
// line. The doors only ever append to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "finder/strip_codes.h"

namespace qov::finder {

inline constexpr std::string_view kMailbagName = "MAILBAG.MSG";

struct MailbagOptions {
  StripRule strip = StripRule::Finder;
  bool lineEndAfterSize = true;  // the file finder ends the size message with a line end
};

// One addition, built from the results line by line: every line stripped
// of its codes with CR LF, then 79 "-" and CR LF.
class MailbagAddition {
 public:
  explicit MailbagAddition(StripRule strip) : strip_(strip) {}
  // A line as it was written to the results file; it comes out as the
  // file would give it back (in pieces of 513 characters).
  void AddResultsLine(std::string_view line);
  // Room for this many more bytes.
  void Reserve(std::size_t bytes) { text_.reserve(text_.size() + bytes); }
  // Every line of a results file.
  void AddResultsFile(std::string_view resultsPath);
  // The addition with its separator line.
  std::string Finish();

 private:
  StripRule strip_;
  std::string text_;
};

// The size shown to the caller: whole kilobytes plus one.
unsigned MailbagSizeK(std::uint64_t bytes);

// Appends an addition in one write and tells the caller the mailbag's new
// size. On a failed write the caller is not told of an addition, the
// failure goes to the error log, and false is returned.
bool AppendToMailbag(std::string_view hostMainDir, const std::string& addition,
                     const MailbagOptions& options);

// Appends the results file (AddResultsFile, then AppendToMailbag).
bool AddToMailbag(std::string_view hostMainDir, std::string_view resultsPath,
                  const MailbagOptions& options);

}  // namespace qov::finder
