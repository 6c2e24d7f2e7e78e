/*
 * Builds the transfer door's settings in two steps: defaults first, then a key table whose
 * handlers overwrite them as lines of the configuration file are read. The handlers write straight
 * into the caller's TransferConfig, so a key that is absent leaves its default.
 */
#include "transfer/transfer_config.h"

#include <optional>

#include "platform/decimal.h"
#include "platform/dos_path.h"

namespace qov::transfer {
namespace {

constexpr std::size_t kPromptWidth = 513;
constexpr std::size_t kNameWidth = 129;
// Further QOVICD: lines are accepted but ignored.
constexpr std::size_t kMaxCdRoots = 10;

// A whole decimal number of at most 12 digits, times the unit.
template <typename T>
runtime::ConfigKey NumberKey(std::string key, T* value, std::uint64_t unit) {
  // The handler keeps the bare pointer, so the target must outlive the rules.
  return {std::move(key), [value, unit](std::string_view text) {
            // The largest number times 1024 is about 1.02e15, well within 64 bits.
            std::optional<std::uint64_t> n = platform::ParseDecimal(text, 999'999'999'999);
            if (!n) return runtime::ConfigStep::Invalid;
            *value = static_cast<T>(*n * unit);
            return runtime::ConfigStep::Continue;
          }};
}

}  // namespace

TransferConfig DefaultTransferConfig(bool expertMode) {
  TransferConfig config;
  // Other callers keep the long prompt from the struct's initialiser.
  if (expertMode) config.commandPrompt = kExpertPrompt;
  return config;
}

// The rules point into config, which must therefore stay alive and in place until the file has
// been read.
runtime::ConfigRules TransferConfigRules(TransferConfig& config, bool expertMode) {
  runtime::ConfigRules rules;
  rules.fileName = kConfigName;
  rules.hostMainDir = &config.hostMainDir;
  runtime::AddCommandPromptKeys(rules, &config.commandPrompt, kPromptWidth, expertMode);
  rules.keys.push_back(runtime::DirectoryKey("HOSTMAIN:", &config.hostMainDir, kNameWidth));
  rules.keys.push_back(runtime::DirectoryKey("LOGDIR:", &config.logDir, kNameWidth));
  rules.keys.push_back(NumberKey("UPLOAD:", &config.uploadArea, 1));
  // The file gives kilobytes and the setting holds bytes: 100 is stored as 102400.
  rules.keys.push_back(NumberKey("DOWNLOADK:", &config.downloadLimit, 1024));
  rules.keys.push_back(NumberKey("UPLOADK:", &config.uploadLimit, 1024));
  rules.keys.push_back(NumberKey("FREEK:", &config.keepFree, 1024));
  rules.keys.push_back(NumberKey("CPS:", &config.bytesPerSecond, 1));
  rules.keys.push_back(runtime::TextKey("SZ:", &config.sendProgram, kNameWidth));
  rules.keys.push_back(runtime::TextKey("RZ:", &config.receiveProgram, kNameWidth));
  rules.keys.push_back(runtime::TextKey("HELP:", &config.helpFile, kNameWidth));
  // May appear several times, each adding a root. The value is cut to the width before the
  // backslash is added, so a root can be one character longer than kNameWidth.
  rules.keys.push_back({"QOVICD:", [&config](std::string_view value) {
                          if (config.cdRoots.size() < kMaxCdRoots)
                            config.cdRoots.push_back(
                                platform::WithTrailingBackslash(value.substr(0, kNameWidth)));
                          return runtime::ConfigStep::Continue;
                        }});
  return rules;
}

}  // namespace qov::transfer
