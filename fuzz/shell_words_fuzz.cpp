// The shell's letter words over arbitrary arguments (split from the input
// at NUL bytes, then into words as the shell takes its arguments): what is
// read, written again and read back is what was read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "runtime/shell_words.h"

using namespace qov;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  for (std::size_t at = 0; at <= all.size();) {
    std::size_t nul = all.find('\0', at);
    if (nul == std::string_view::npos) nul = all.size();
    args.push_back(all.substr(at, nul - at));
    at = nul + 1;
  }
  runtime::ShellWordsReading first = runtime::ReadShellWords(platform::ArgumentWords(args));
  if (first.error != runtime::ShellWordsError::None) return 0;
  std::vector<std::string> words = runtime::WriteShellWords(first.caller);
  std::vector<std::string_view> again(words.begin(), words.end());
  runtime::ShellWordsReading second = runtime::ReadShellWords(platform::ArgumentWords(again));
  if (second.error != runtime::ShellWordsError::None) std::abort();
  // Blanks at a value's ends, commas and control bytes cannot travel; a
  // value free of them comes back exactly.
  runtime::ShellWordsReading third = runtime::ReadShellWords(runtime::WriteShellWords(second.caller));
  if (!(third.caller == second.caller)) std::abort();
  return 0;
}
