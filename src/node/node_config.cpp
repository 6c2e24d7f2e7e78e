// The node's configuration keys, read with the suite's configuration rules
// (the first key a line begins with decides, an empty line ends the file).
#include "node/node_config.h"

#include <functional>

#include "node/logon_rules.h"
#include "platform/ascii.h"
#include "platform/decimal.h"
#include "runtime/config.h"

namespace qov::node {
namespace {

using runtime::ConfigKey;
using runtime::ConfigStep;

// low must not be negative, because it is compared as an unsigned number. ParseDecimal is given
// the upper bound; the lower one is checked here.
std::optional<int> ParseNumber(std::string_view value, int low, int high) {
  std::optional<std::uint64_t> n = platform::ParseDecimal(value, static_cast<std::uint64_t>(high));
  if (!n || *n < static_cast<std::uint64_t>(low)) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

std::optional<int> ParseSeconds(std::string_view value) {
  bool seconds = !value.empty() && (value.back() == 'S' || value.back() == 's');
  if (seconds) value.remove_suffix(1);
  // Both forms allow up to a week: 604800 with an "S", or 10080 without it. The largest product,
  // 10080 * 60, is again 604800 and fits an int.
  std::optional<int> n = ParseNumber(value, 0, seconds ? 86400 * 7 : 1440 * 7);
  if (!n) return std::nullopt;
  // "90S" gives 90 and "5" gives 300; whatever the form, the result is in seconds.
  return seconds ? *n : *n * 60;
}

// Each key's handler writes straight into c through a pointer or reference, so c and problem must
// outlive the rules. A failed read returns nothing, never a half-filled configuration, and error,
// which may be null, is written only then.
std::optional<NodeConfig> ParseNodeConfig(std::string_view bytes, std::string* error) {
  NodeConfig c;
  std::string problem;
  auto number = [&problem](std::string key, int* field, int low, int high) {
    // The handler runs later, inside ReadConfigText, when the helper has returned; so it copies
    // key, field and the bounds and refers only to problem, which lives on in ParseNodeConfig.
    return ConfigKey{key, [&problem, key, field, low, high](std::string_view v) {
                       std::optional<int> n = ParseNumber(v, low, high);
                       if (!n) {
                         // For NODES: this reads "NODES: needs a number from 1 to 999". The field
                         // keeps its earlier value.
                         problem = key + " needs a number from " + std::to_string(low) + " to " +
                                   std::to_string(high);
                         return ConfigStep::Invalid;
                       }
                       *field = *n;
                       return ConfigStep::Continue;
                     }};
  };
  auto time = [&problem](std::string key, int* field) {
    return ConfigKey{key, [&problem, key, field](std::string_view v) {
                       std::optional<int> n = ParseSeconds(v);
                       if (!n) {
                         problem = key + " needs minutes, or seconds with an S";
                         return ConfigStep::Invalid;
                       }
                       *field = *n;
                       return ConfigStep::Continue;
                     }};
  };
  runtime::ConfigRules rules;
  rules.fileName = std::string(kConfigName);
  rules.hostMainDir = &c.hostMainDir;
  // Every key ends in its colon, so none is the beginning of another: "NEWUSER:" cannot take a
  // "NEWUSERS:" line, whatever their order here.
  rules.keys = {
      runtime::DirectoryKey("HOSTMAIN:", &c.hostMainDir, 129),
      runtime::DirectoryKey("BOARD:", &c.boardDir, 129),
      runtime::DirectoryKey("LOGDIR:", &c.logDir, 129),
      runtime::DirectoryKey("NODEDIR:", &c.nodeDir, 129),
      runtime::TextKey("SHELL:", &c.shell, 129),
      runtime::TextKey("USER:", &c.user, 32),
      number("NODES:", &c.nodes, 1, kMaxNodes),
      number("NEWLEVEL:", &c.newUserLevel, 0, 255),
      {"NEWUSERS:", [&c, &problem](std::string_view v) {
         // Just these four spellings count as yes; a mixed one such as "Yes" is an error.
         if (v == "Y" || v == "y" || v == "YES" || v == "yes") {
           c.newUsers = true;
         } else if (v == "N" || v == "n" || v == "NO" || v == "no") {
           c.newUsers = false;
         } else {
           problem = "NEWUSERS: needs Y or N";
           return ConfigStep::Invalid;
         }
         return ConfigStep::Continue;
       }},
      {"VERSION:", [&c, &problem](std::string_view v) {
         // The shell's word for it ends at a blank or a comma.
         if (v.empty() || v.size() > 4 || v.find_first_of(" ,") != std::string_view::npos) {
           problem = "VERSION: needs one to four letters";
           return ConfigStep::Invalid;
         }
         // Copied, because v is only a view and the configuration outlives the file's bytes.
         c.hostVersion = std::string(v);
         return ConfigStep::Continue;
       }},
      time("IDLE:", &c.idleSeconds),
      time("TIMELIMIT:", &c.timeLimitSeconds),
      time("LOGONTIME:", &c.logonSeconds),
      number("KEEPNODES:", &c.keepNodes, 0, kMaxNodes - 1),
      runtime::TextKey("WELCOME:", &c.welcomeText, 129),
      runtime::TextKey("NEWUSER:", &c.newUserText, 129),
      number("MINPASSWORD:", &c.minPassword, 1, 17),
      number("QUARANTINE:", &c.quarantineDays, 0, 9999),
      runtime::TextKey("MESSCONFIG:", &c.messConfig, 129),
      number("FAILPAUSE:", &c.failPauseMs, 0, 60000),
      time("FAILWINDOW:", &c.failWindowSeconds),
      number("ADDRFAILS:", &c.failsPerAddress, 0, 9999),
      number("NAMEFAILS:", &c.failsPerName, 0, 9999),
      number("SIGNUPS:", &c.signUpsPerDay, 0, 9999),
      number("ERRLINES:", &c.errorLinesPerDay, 0, 9999),
  };
  // A misspelt key ends in an error, so a setting cannot quietly stay at its default. The message
  // quotes at most 40 characters of the line, with control bytes made harmless for display.
  rules.otherLine = [&problem](std::string_view line) {
    problem = "unknown line \"" + platform::InertText(line.substr(0, 40)) + "\"";
    return ConfigStep::Invalid;
  };
  bool ok = runtime::ReadConfigText(bytes, rules);
  // The checks that need the whole file come after the reading. Testing ok first keeps the message
  // of an earlier problem from being replaced.
  if (ok && c.hostMainDir.empty()) {
    ok = false;
    problem = "HOSTMAIN: entry required";
  }
  // KEEPNODES: may stand before NODES:, so neither handler could compare them. With the default of
  // 4 nodes, 3 may be kept back and 4 is refused, which leaves at least one node for callers who
  // have not logged on.
  if (ok && c.keepNodes >= c.nodes) {
    ok = false;
    problem = "KEEPNODES: must be fewer than NODES:";
  }
  if (!ok) {
    if (error) *error = problem;
    return std::nullopt;
  }
  // Filled in only once HOSTMAIN: is known to be there, since both defaults build on it. The
  // directory carries its own backslash, so "C:\HOST\" gives "C:\HOST\NODES\". The other empty
  // settings stay empty for the code that uses them.
  if (c.nodeDir.empty()) c.nodeDir = c.hostMainDir + "NODES\\";
  if (c.logDir.empty()) c.logDir = c.hostMainDir;
  return c;
}

}  // namespace qov::node
