// The viewer's settings and its list of files from "QOVVIEW3.CNF".
#pragma once

#include <string>
#include <vector>

#include "runtime/config.h"
#include "viewer/view_list.h"

namespace qov::viewer {

inline constexpr const char* kConfigName = "QOVVIEW3.CNF";
inline constexpr const char* kExpertPrompt = "^X3SEARCH: ^X6(^X7S,L,A,!,?,Q^X6):";

struct ViewerConfig {
  std::string commandPrompt =
      "^X3SEARCH: ^X6(^X7S^X6)earch ^X6(^X7L^X6)ist ^X6(^X7A^X6)gain ^X6(^X7!^X6) "
      "^X6(^X7?^X6) (^X7Q^X6)uit:";
  std::string hostMainDir;
  std::string heading = "^X3Files available";
  std::string keyTemplate = "^X6(^X07*^X6)";
  bool keyTemplateGiven = false;  // a "VERT:" line was read
  std::string morePrompt = "^X8More? ^X9Y/N";
  std::string returnPrompt = "^X8Press: ^X9[RETURN]..";
  std::string numberPrompt = "^X1Enter number:";
  std::string searchPrompt = "^X1Search string :";
  std::string introFile;
  std::string helpFile;
  std::vector<ViewEntry> entries;  // at most kMaxEntries
};

ViewerConfig DefaultViewerConfig(bool expertMode);

// The key table that fills config. A line that is no key is a list entry
// (a format error without a ";"); reading stops after the sixteenth entry.
runtime::ConfigRules ViewerConfigRules(ViewerConfig& config, bool expertMode);

}  // namespace qov::viewer
