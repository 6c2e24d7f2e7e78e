// The caller's mailbag "MAILBAG.MSG" in the host main directory: search
// results without their colour codes, each addition closed by a separator
// line. The doors only ever append to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "finder/strip_codes.h"

namespace qov::finder {

inline constexpr std::string_view kMailbagName = "MAILBAG.MSG";

struct MailbagOptions {
  StripRule strip = StripRule::Finder;
  bool lineEndAfterSize = true;  // the file finder ends the size message with a line end
};

// The bytes one addition appends: every results line stripped of its codes
// with CR LF, then 79 "-" and CR LF.
std::string MailbagAddition(std::string_view resultsPath, StripRule strip);

// The size shown to the caller: whole kilobytes plus one.
unsigned MailbagSizeK(std::uint64_t bytes);

// Appends the results file in one write and tells the caller the mailbag's
// new size. On a failed write the caller is not told of an addition, the
// failure goes to the error log, and false is returned.
bool AddToMailbag(std::string_view hostMainDir, std::string_view resultsPath,
                  const MailbagOptions& options);

}  // namespace qov::finder
