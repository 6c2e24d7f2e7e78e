// The finder's settings from "QOVFIND3.CNF".
#pragma once

#include <string>
#include <vector>

#include "runtime/config.h"

namespace qov::finder {

inline constexpr std::size_t kMaxCdRoots = 10;

struct FinderConfig {
  std::string commandPrompt = "^X3SEARCH: ^X6(^X7S^X6)earch, ^X6(^X7!^X6), ^X6(^X7?^X6), ^X6(^X7Q^X6)uit:";
  std::string hostMainDir;
  std::string areaLabel = "^X1File Area -";
  std::string morePrompt = "^X8More? ^X9Y/N";
  std::string includeCdPrompt = "^X8Include CD Rom Areas ^X9Y/N";
  std::string searchPrompt = "^X1Search string :";
  std::string introFile;
  std::string helpFile;
  std::vector<std::string> cdRoots;  // each with its backslash, at most kMaxCdRoots
};

inline constexpr const char* kExpertPrompt = "^X3SEARCH: ^X6(^X7S,!,?,Q^X6):";
inline constexpr const char* kConfigName = "QOVFIND3.CNF";

// The built-in settings; expert mode has its own command prompt.
FinderConfig DefaultFinderConfig(bool expertMode);

// The key table that fills config: "MENU:" or "XMENU:" by the mode, the
// other ignored; reading stops after the tenth "QOVICD:" line; any other
// line is a format error.
runtime::ConfigRules FinderConfigRules(FinderConfig& config, bool expertMode);

}  // namespace qov::finder
