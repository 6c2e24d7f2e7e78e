// qovnode: the front door. An inetd-style supervisor (a systemd socket, xinetd,
// socat) or an SSH login starts it with one caller on its standard input and
// output; it takes a free node, logs the caller on and runs the menu shell
// for the call. "qovnode /W" lists the nodes in use.
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "node/board_user.h"
#include "node/call.h"
#include "node/call_record.h"
#include "node/caller_address.h"
#include "node/guard_log.h"
#include "node/node_config.h"
#include "node/node_slots.h"
#include "platform/batch_run.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "runtime/config.h"

using namespace qov;

namespace {

constexpr std::string_view kHelp =
    "Usage: qovnode        serve the caller on standard input and output\n"
    "       qovnode /W     list the nodes in use\n"
    "\n"
    "qovnode turns one incoming line into a caller of the menu shell qoventr3.\n"
    "On a network socket it speaks telnet; on a terminal (an SSH login) it\n"
    "passes the keys through. It takes the lowest free node, asks for colour\n"
    "and character set, logs the caller on against USER.HST (or signs a new\n"
    "caller up), writes HOST.LOG and starts the shell in the board directory.\n"
    "Its settings are in QOVNODE.CNF, found in the current directory or along\n"
    "PATH. See qovnode(1) and qov-node(5).\n"
    "As the login shell of the board's account (qovnode -c COMMAND, as sshd,\n"
    "su and login start a shell) it serves the caller whatever the command,\n"
    "from the account's home directory, the board.\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 0 when the call was served, 1 when the node directory cannot\n"
    "be used, 2 for a bad command line or QOVNODE.CNF.\n";

[[noreturn]] void Refuse(const std::string& message, int status) {
  std::fprintf(stderr, "qovnode: %s\n", message.c_str());
  std::_Exit(status);
}

node::NodeConfig ReadConfig() {
  std::optional<std::string> path = runtime::FindConfigFile(node::kConfigName);
  if (!path) Refuse("cannot find QOVNODE.CNF in the current directory or along PATH", 2);
  std::optional<std::string> bytes = platform::ReadWholeFile(*path);
  if (!bytes) Refuse("cannot read " + *path, 2);
  std::string error;
  std::optional<node::NodeConfig> config = node::ParseNodeConfig(*bytes, &error);
  if (!config) Refuse("Invalid QOVNODE.CNF format: " + error + " (" + *path + ")", 2);
  return *config;
}

// The shell: the SHELL: setting, else qoventr3 beside this program.
std::string FindShell(const node::NodeConfig& config) {
  if (!config.shell.empty()) {
    std::optional<std::string> found = platform::FindProgram(config.shell);
    if (!found) Refuse("cannot find the shell " + config.shell, 2);
    return *found;
  }
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string dir(self, static_cast<std::size_t>(n));
    dir.resize(dir.rfind('/') + 1);
    if (access((dir + "qoventr3").c_str(), X_OK) == 0) return dir + "qoventr3";
  }
  Refuse("cannot find qoventr3 beside qovnode; name it with SHELL: in QOVNODE.CNF", 2);
}

int ListNodes(const node::NodeConfig& config) {
  if (!platform::DirectoryExists(config.nodeDir)) {
    std::fprintf(stderr, "qovnode: cannot find the node directory %s\n", config.nodeDir.c_str());
    return 1;
  }
  std::vector<node::NodeInUse> nodes = node::NodesInUse(config.nodeDir, config.nodes);
  if (nodes.empty()) {
    std::printf("No node is in use.\n");
    return 0;
  }
  std::printf("Node  Caller                                     Since\n");
  for (const node::NodeInUse& n : nodes) {
    char since[32] = "";
    std::tm tm{};
    if (n.since > 0 && localtime_r(&n.since, &tm)) std::strftime(since, sizeof since, "%d-%m-%y %H:%M", &tm);
    // Names are CP437 text; the sysop's terminal gets them as UTF-8, so no
    // byte of a name can act as a control of an 8-bit terminal.
    std::string caller = n.caller.empty() ? "(logging on)" : platform::Cp437ToUtf8(n.caller);
    std::printf("%4d  %-41s  %s\n", n.node, caller.c_str(), since);
  }
  return 0;
}

// Started as the login shell of the board's account: by login or su with a
// leading "-" in its name, as "qovnode -c COMMAND" (sshd, su -c), or on a
// terminal by an account whose login shell it is (su). Whoever
// reaches the account gets the board and nothing else: the command is never
// run, the board is the account's home directory as the password file has it,
// and of the environment only the terminal's, the locale's and sshd's
// description of the line are kept (the rest could point the board's programs
// at another board or another program).
bool StartedAsLoginShell(int argc, char** argv) {
  if ((argv[0] && argv[0][0] == '-') || (argc == 3 && std::strcmp(argv[1], "-c") == 0)) return true;
  // A plain "su bbs" starts the shell with no word at all, on the terminal;
  // supervisors start the front door on a socket.
  if (argc != 1 || !isatty(STDIN_FILENO)) return false;
  const passwd* pw = getpwuid(getuid());
  if (!pw || !pw->pw_shell) return false;
  char shell[PATH_MAX], self[PATH_MAX];
  return realpath(pw->pw_shell, shell) && realpath("/proc/self/exe", self) && std::strcmp(shell, self) == 0;
}

void EnterLoginShell() {
  const passwd* pw = getpwuid(getuid());
  if (!pw || !pw->pw_dir || chdir(pw->pw_dir) != 0) Refuse("cannot enter the home directory of this account", 1);
  std::vector<std::string> kept;
  for (char** e = environ; *e; ++e) {
    std::string_view var(*e);
    std::string_view name = var.substr(0, var.find('='));
    if (name == "TERM" || name == "LANG" || name.starts_with("LC_") || name == "TZ" ||
        name == "SSH_CONNECTION" || name == "SSH_CLIENT" || name == "SSH_TTY") {
      kept.emplace_back(var);
    }
  }
  const std::string home = pw->pw_dir, user = pw->pw_name, shell = pw->pw_shell ? pw->pw_shell : "";
  clearenv();
  for (std::string& var : kept) {
    std::size_t eq = var.find('=');
    setenv(var.substr(0, eq).c_str(), eq == std::string::npos ? "" : var.c_str() + eq + 1, 1);
  }
  setenv("HOME", home.c_str(), 1);
  setenv("USER", user.c_str(), 1);
  setenv("LOGNAME", user.c_str(), 1);
  setenv("SHELL", shell.c_str(), 1);
  setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool loginShell = StartedAsLoginShell(argc, argv);
  if (loginShell) {
    platform::SetProgramName("qovnode");
    EnterLoginShell();
  } else {
    platform::HandleStandardOptions(argc, argv, {"qovnode", "QOVNODE 1.00", kHelp});
  }
  bool list = false;
  for (int i = 1; i < argc && !loginShell; ++i) {
    std::string word = argv[i];
    if (word == "/W" || word == "/w") {
      list = true;
    } else {
      Refuse("unknown switch " + word + " (try qovnode --help)", 2);
    }
  }
  node::NodeConfig config = ReadConfig();
  if (list) return ListNodes(config);

  node::CallSetup setup;
  setup.config = config;
  if (!config.boardDir.empty()) {
    std::optional<std::string> board = platform::ResolvePath(config.boardDir);
    if (!board || !platform::DirectoryExists(config.boardDir)) {
      Refuse("the board directory " + config.boardDir + " does not exist", 2);
    }
    setup.boardDir = *board;
  }
  // Before anything of the call is made, written or read.
  std::string asRoot = node::BecomeBoardUser(config.user, setup.boardDir);
  if (!asRoot.empty()) Refuse(asRoot, 2);
  node::CheckLogDirectory(config);  // told to the sysop; the call is served all the same

  node::PrepareGuardErrorOutput();
  setup.kind = node::DetectLine();
  setup.address = node::CallerAddress();
  setup.shellProgram = FindShell(config);
  std::string error;
  std::optional<node::NodeSlot> slot = node::NodeSlot::Take(config.nodeDir, config.nodes, config.keepNodes, &error);
  if (!slot) {
    if (!error.empty()) {
      node::ReportProblem(config, error, "");
      return 1;
    }
    node::WriteGuardLine(config, {setup.address, 0}, "busy board, the caller turned away");
    node::SendBusy(setup.kind, config.nodes);
    return 0;
  }
  return node::RunCall(setup, *slot);
}
