/*
 * Supplies the finder's default settings and the table of keys that overwrites them from the
 * configuration file. Most keys are tied to one member of the caller's FinderConfig and carry a
 * width limit, while "QOVICD:" may repeat and collects a list.
 */
#include "finder/finder_config.h"

#include "platform/dos_path.h"

namespace qov::finder {
namespace {
constexpr std::size_t kPromptWidth = 513;
constexpr std::size_t kNameWidth = 129;
}  // namespace

FinderConfig DefaultFinderConfig(bool expertMode) {
  FinderConfig config;
  if (expertMode) config.commandPrompt = kExpertPrompt;
  return config;
}

// The returned rules hold pointers and a reference into config, so config must stay in place for
// as long as they are used.
runtime::ConfigRules FinderConfigRules(FinderConfig& config, bool expertMode) {
  using runtime::ConfigStep;
  runtime::ConfigRules rules;
  rules.fileName = kConfigName;
  rules.hostMainDir = &config.hostMainDir;
  runtime::AddCommandPromptKeys(rules, &config.commandPrompt, kPromptWidth, expertMode);
  rules.keys.push_back(runtime::DirectoryKey("HOSTMAIN:", &config.hostMainDir, kNameWidth));
  rules.keys.push_back(runtime::TextKey("AREA:", &config.areaLabel, kPromptWidth));
  rules.keys.push_back(runtime::TextKey("MORE:", &config.morePrompt, kPromptWidth));
  rules.keys.push_back(runtime::TextKey("INCLUDECD:", &config.includeCdPrompt, kPromptWidth));
  rules.keys.push_back(runtime::TextKey("SEARCH:", &config.searchPrompt, kPromptWidth));
  rules.keys.push_back(runtime::TextKey("INTRO:", &config.introFile, kNameWidth));
  rules.keys.push_back(runtime::TextKey("HELP:", &config.helpFile, kNameWidth));
  // The value is cut to 129 characters before its backslash is ensured. The tenth root brings the
  // size to kMaxCdRoots and returns Stop; this relies on cdRoots being empty at the start.
  rules.keys.push_back({"QOVICD:", [&config](std::string_view value) {
                          config.cdRoots.push_back(
                              platform::WithTrailingBackslash(value.substr(0, kNameWidth)));
                          return config.cdRoots.size() == kMaxCdRoots ? ConfigStep::Stop
                                                                      : ConfigStep::Continue;
                        }});
  return rules;
}

}  // namespace qov::finder
