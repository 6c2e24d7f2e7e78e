// "QOVNODE.CNF": where the host's files and the board are, how many nodes
// the board has, what new callers get, the time limits and the texts of the
// logon. Lines of "KEY: value" as every program of the suite reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qov::node {

inline constexpr std::string_view kConfigName = "QOVNODE.CNF";
inline constexpr int kMaxNodes = 999;

struct NodeConfig {
  std::string hostMainDir;     // USER.HST, HOST.LOG, SYSTEM.ERR; with its backslash
  std::string logDir;          // HOST.LOG; empty: the host main directory
  std::string boardDir;        // where the shell runs; empty: the current directory
  std::string nodeDir;         // the nodes' locks and working directories; empty: HOSTMAIN + "NODES\"
  std::string shell;           // the shell program; empty: qoventr3 beside qovnode
  std::string user;            // who a call runs as when root starts it; empty: the board's owner
  int nodes = 4;
  int newUserLevel = 0;
  bool newUsers = true;        // unknown callers may sign up
  std::string hostVersion = "KD3";
  int idleSeconds = 300;       // 0: never dropped for idling
  int timeLimitSeconds = 0;    // 0: no limit
  int logonSeconds = 120;      // from the connection to the shell; 0: no limit
  int keepNodes = 0;           // nodes only callers who have logged on may hold
  std::string welcomeText;     // coded text files
  std::string newUserText;
  // What a stranger may not get by signing up or guessing.
  int minPassword = 6;         // characters of a new caller's password
  int quarantineDays = 365;    // a purged name stays closed to sign-ups; 0: not at all
  std::string messConfig;      // the message tool's QOVMESS3.CNF; empty: looked for
  int failPauseMs = 2000;      // before the answer to a wrong password
  int failWindowSeconds = 900; // the window of the failed-logon limits
  int failsPerAddress = 10;    // failed passwords from one address in the window; 0: no limit
  int failsPerName = 5;        // failed passwords for one name in the window; 0: no limit
  int signUpsPerDay = 3;       // sign-ups from one address in a day; 0: no limit
  int errorLinesPerDay = 20;   // SYSTEM.ERR lines for one address in a day; 0: no limit
};

// Reads the file's bytes; nothing, with the reason in error, when a line is
// no key of the file, a value is out of range or HOSTMAIN: is missing.
std::optional<NodeConfig> ParseNodeConfig(std::string_view bytes, std::string* error);

// A time setting: minutes, or seconds with an "S" after the number ("90S").
std::optional<int> ParseSeconds(std::string_view value);

}  // namespace qov::node
