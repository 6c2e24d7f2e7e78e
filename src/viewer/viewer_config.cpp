/*
 * Supplies the viewer's default settings and the table that maps configuration keys to the fields
 * of a ViewerConfig. The rules only describe the reading; the fields change when LoadConfig runs
 * them.
 */
#include "viewer/viewer_config.h"

namespace qov::viewer {
namespace {
constexpr std::size_t kPromptWidth = 513;
constexpr std::size_t kNameWidth = 129;
constexpr std::size_t kTemplateWidth = 65;
}  // namespace

ViewerConfig DefaultViewerConfig(bool expertMode) {
  ViewerConfig config;
  if (expertMode) config.commandPrompt = kExpertPrompt;
  return config;
}

// The rules keep pointers and references into config, so it must outlive them and stay where it
// is.
runtime::ConfigRules ViewerConfigRules(ViewerConfig& config, bool expertMode) {
  using runtime::ConfigStep;
  using runtime::TextKey;
  runtime::ConfigRules rules;
  rules.fileName = kConfigName;
  rules.hostMainDir = &config.hostMainDir;
  runtime::AddCommandPromptKeys(rules, &config.commandPrompt, kPromptWidth, expertMode);
  rules.keys.push_back(runtime::DirectoryKey("HOSTMAIN:", &config.hostMainDir, kNameWidth));
  rules.keys.push_back(TextKey("HEAD:", &config.heading, kPromptWidth));
  // Not a TextKey, because the flag must be set as well: StartUp then leaves the template alone
  // instead of calling ReadKeyTemplate.
  rules.keys.push_back({"VERT:", [&config](std::string_view value) {
                          config.keyTemplate = std::string(value.substr(0, kTemplateWidth));
                          config.keyTemplateGiven = true;
                          return ConfigStep::Continue;
                        }});
  rules.keys.push_back(TextKey("MORE:", &config.morePrompt, kPromptWidth));
  rules.keys.push_back(TextKey("RETURN:", &config.returnPrompt, kPromptWidth));
  rules.keys.push_back(TextKey("NUMBER:", &config.numberPrompt, kPromptWidth));
  rules.keys.push_back(TextKey("SEARCH:", &config.searchPrompt, kPromptWidth));
  rules.keys.push_back(TextKey("INTRO:", &config.introFile, kNameWidth));
  rules.keys.push_back(TextKey("HELP:", &config.helpFile, kNameWidth));
  rules.otherLine = [&config](std::string_view line) {
    std::optional<ViewEntry> entry = ParseListEntry(line);
    if (!entry) return ConfigStep::Invalid;
    config.entries.push_back(std::move(*entry));
    // The sixteenth entry is still stored before Stop ends the reading, so keys that follow it in
    // the file have no effect.
    return config.entries.size() == kMaxEntries ? ConfigStep::Stop : ConfigStep::Continue;
  };
  return rules;
}

}  // namespace qov::viewer
