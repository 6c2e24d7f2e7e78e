// The configuration reader over arbitrary bytes with a door's kind of table:
// values stay within their fields.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/config.h"

// Builds a rule table whose keys write into local strings, passes the whole input to
// ReadConfigText in one call, and aborts if a string ends up longer than the width given with its
// key.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::runtime;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string prompt, expert, hostMain, help, entries;
  int cd = 0;
  ConfigRules rules;
  rules.fileName = "QOVFUZZ3.CNF";
  rules.hostMainDir = &hostMain;
  rules.keys = {TextKey("MENU:", &prompt, 513), TextKey("XMENU:", &expert, 513),
                DirectoryKey("HOSTMAIN:", &hostMain, 129), TextKey("HELP:", &help, 129),
                {"QOVICD:", [&cd](std::string_view) {
                   // The count goes up before the test, so nine calls return Continue and the
                   // tenth returns Stop.
                   return ++cd == 10 ? ConfigStep::Stop : ConfigStep::Continue;
                 }}};
  rules.otherLine = [&entries](std::string_view line) {
    if (line.find(';') == std::string_view::npos) return ConfigStep::Invalid;
    // Assigned whole, with no cut here, so the 513 checked below rests on the length of line the
    // reader hands over.
    entries.assign(line);
    return ConfigStep::Continue;
  };
  ReadConfigText(bytes, rules);
  if (prompt.size() > 513 || expert.size() > 513 || hostMain.size() > 129 || help.size() > 129 ||
      entries.size() > 513) {
    std::abort();
  }
  return 0;
}
