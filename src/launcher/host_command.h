// The host's command line, built from the launcher's own parameters.
//
// Three forms pass text through ("/H" with any text, "/M" with a script name
// and its arguments); the search forms ("/Q" and plain names) look the
// parameters up in a directory file and pass the record numbers found. The
// host sees at most 34 characters; the rest is cut off.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qov::launcher {

constexpr std::size_t kHostCommandMax = 34;
constexpr std::size_t kMaxSearchWords = 10;
constexpr std::size_t kSearchWordMax = 30;
inline constexpr const char* kDefaultDirectoryFile = "KEVARDON.DIR";

enum class LaunchForm {
  Pass,              // hostCommand is the whole line; no file is read
  Search,            // hostCommand is the text before the record numbers
  InvalidParameter,  // "/" and a letter other than H, M, Q
  TooManyEntries,    // more search words than the table holds
};

struct LaunchPlan {
  LaunchForm form = LaunchForm::Pass;
  std::string hostCommand;
  std::string directoryFile;              // Search: the file to read
  std::vector<std::string> searchWords;   // Search: upper-cased, cut to 30
};

// Decides the form from the parameters (the command-line words).
LaunchPlan PlanLaunch(const std::vector<std::string>& params);

// The line of a search form: the prefix, then each record number found
// (0 is none) in decimal with a "," after it, cut to the host's limit.
std::string SearchCommandLine(std::string_view prefix, const std::vector<int>& numbers);

// Cuts a host command line to the host's limit.
std::string CutHostCommand(std::string_view line);

}  // namespace qov::launcher
