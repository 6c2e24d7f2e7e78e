/*
 * Turns the launcher's parameters into the line the host is started with. PlanLaunch picks the
 * form from the first parameter: /H and /M get their finished line here, while the search forms
 * get a prefix, a file and the words to look up. SearchCommandLine completes a search line once
 * the record numbers are known.
 */
#include "launcher/host_command.h"

#include "platform/ascii.h"

namespace qov::launcher {
namespace {

// A name up to its first ".", or all of it.
std::string_view UpToDot(std::string_view name) {
  return name.substr(0, name.find('.'));
}

LaunchPlan SearchPlan(const std::vector<std::string>& params, std::string prefix,
                      std::string directoryFile) {
  LaunchPlan plan;
  // For a /Q form params still holds the /Q word itself, so it takes one of the ten places and is
  // looked up like the others.
  if (params.size() > kMaxSearchWords) {
    plan.form = LaunchForm::TooManyEntries;
    return plan;
  }
  plan.form = LaunchForm::Search;
  plan.hostCommand = std::move(prefix);
  plan.directoryFile = std::move(directoryFile);
  for (const std::string& p : params) {
    plan.searchWords.push_back(platform::AsciiUpper(std::string_view(p).substr(0, kSearchWordMax)));
  }
  return plan;
}

}  // namespace


std::string CutHostCommand(std::string_view line) {
  return std::string(line.substr(0, kHostCommandMax));
}

LaunchPlan PlanLaunch(const std::vector<std::string>& params) {
  // The tests run in this order so that params[0] and its first character are read only when they
  // exist.
  if (params.empty() || params[0].empty() || params[0][0] != '/') {
    return SearchPlan(params, "/Q ", kDefaultDirectoryFile);
  }
  const std::string& first = params[0];
  // A lone "/" has no letter; the NUL sends it to the default case.
  char letter = first.size() > 1 ? platform::AsciiUpper(first.substr(1, 1))[0] : '\0';
  LaunchPlan plan;
  switch (letter) {
    case 'H':
      plan.hostCommand = CutHostCommand(first);
      return plan;
    case 'M': {
      // "/Mlogon.txt" becomes "/Mlogon.KEY ", while a bare "/m" becomes "/M " with no script name.
      std::string line = first.size() == 2 ? "/M " : std::string(UpToDot(first)) + ".KEY ";
      for (std::size_t i = 1; i < params.size(); ++i) line += params[i] + " ";
      plan.hostCommand = CutHostCommand(line);
      return plan;
    }
    case 'Q': {
      if (first.size() == 2) return SearchPlan(params, first + " ", kDefaultDirectoryFile);
      // "/qwork.dir" gives the file "work.DIR " with its blank, so the prefix below ends in two
      // blanks: "/Qwork.DIR  ".
      std::string file = std::string(UpToDot(std::string_view(first).substr(2))) + ".DIR ";
      return SearchPlan(params, "/Q" + file + " ", file);
    }
    default:
      plan.form = LaunchForm::InvalidParameter;
      return plan;
  }
}

std::string SearchCommandLine(std::string_view prefix, const std::vector<int>& numbers) {
  std::string line(prefix);
  for (int n : numbers) {
    if (n > 0) line += std::to_string(n) + ",";
  }
  return CutHostCommand(line);
}

}  // namespace qov::launcher
