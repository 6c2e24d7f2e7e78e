// TIRVAMOL's option over arbitrary text, and the due rule over whatever it
// accepts: only the first nine characters count, and an accepted option is
// "/" days "-" with an hour and minute of at most two digits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "datecheck/due_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::datecheck;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto rule = ParseDueRule(text);
  if (rule != ParseDueRule(text.substr(0, kOptionMax))) std::abort();
  if (!rule) return 0;
  if (text[0] != '/' || text.substr(0, kOptionMax).find('-') == std::string_view::npos) std::abort();
  if (rule->days < 0 || rule->hour < 0 || rule->hour > 99 || rule->minute < 0 ||
      rule->minute > 99) {
    std::abort();
  }
  Moment stamp{1990 + rule->hour, 1 + rule->minute % 12, 1 + rule->minute % 28, 0, 0, 0};
  Moment now{2026, 5, 31, rule->hour, rule->minute, 0};
  // Never due in the very minute the rule names.
  if (DueByRule(*rule, stamp, now)) std::abort();
  return 0;
}
