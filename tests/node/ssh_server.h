// A real sshd for tests, on a loopback port with a host key and a caller's
// key made for the test, running qovnode from a node directory as its
// forced command (or with a sysop's Match block for a board's account); and
// the real ssh client's command line that reaches it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/board.h"
#include "node/node_board.h"
#include "reliability/sweep_support.h"

namespace qov::test {

// Why a test that needs sshd cannot run here, or empty.
inline std::string SshMissing() {
  for (const char* tool : {"/usr/sbin/sshd", "/usr/bin/ssh", "/usr/bin/ssh-keygen"}) {
    if (access(tool, X_OK) != 0) return std::string(tool) + " is not installed (tools/install-deps.sh)";
  }
  if (getuid() != 0) return "sshd logs callers on as root here";
  return "";
}

class SshServer {
 public:
  SshServer() = default;
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;
  ~SshServer() {
    if (sshd_.running()) {
      sshd_.Signal(SIGTERM);
      sshd_.Wait(kPatienceMs);
    }
  }

  // Starts sshd with qovnode in nodeDir as the command of every login, and
  // waits until it listens.
  bool Start(const std::string& nodeDir) {
    if (!MakeKey("caller_key")) return false;
    keys_.WriteBytes("authorized_keys", keys_.Read("caller_key.pub"));
    chmod(keys_.Path("authorized_keys").c_str(), 0600);
    return Listen("AuthorizedKeysFile " + keys_.Path("authorized_keys") +
                  "\nPasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
                  "PermitRootLogin prohibit-password\nStrictModes no\nPrintMotd no\n"
                  "ForceCommand cd " + ShellQuote(nodeDir) + " && exec " + BinPath("qovnode") + "\n");
  }

  // Starts sshd as a sysop's sshd is on this machine (PAM, no password logons
  // but for the accounts a Match block lets in, the file transfer subsystem
  // sshd serves itself), with that block, and waits
  // until it listens. Its clients come with no key and no password as user.
  bool StartWithBlock(const std::string& block, const std::string& user) {
    user_ = user;
    return Listen("PasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM yes\n"
                  "PermitRootLogin no\nPrintMotd no\nSubsystem sftp internal-sftp\n" + block);
  }

  // The client, with a terminal asked for on the far end whatever its own
  // input is, and no escape character, so that every byte passes.
  std::vector<std::string> ClientArgv() const {
    std::vector<std::string> argv = {"/usr/bin/ssh", "-tt", "-e", "none", "-p", std::to_string(port_)};
    if (user_.empty()) {
      argv.insert(argv.end(), {"-i", keys_.Path("caller_key")});
    } else {
      argv.insert(argv.end(), {"-F", "/dev/null", "-o", "PubkeyAuthentication=no", "-o", "IdentitiesOnly=yes"});
    }
    argv.insert(argv.end(), {"-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o",
                             "BatchMode=yes", "-o", "LogLevel=ERROR", (user_.empty() ? "root" : user_) + "@127.0.0.1"});
    return argv;
  }
  std::string ClientCommand() const {
    std::string cmd;
    for (const std::string& word : ClientArgv()) cmd += (cmd.empty() ? "" : " ") + ShellQuote(word);
    return cmd;
  }
  std::string dir() const { return keys_.dir(); }
  std::string output() { return sshd_.output(); }

 private:
  bool MakeKey(const std::string& name) {
    std::string cmd = "/usr/bin/ssh-keygen -q -t ed25519 -N '' -f " + ShellQuote(keys_.Path(name)) + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
  bool Listen(const std::string& settings) {
    // sshd's own place for its unprivileged half.
    mkdir("/run/sshd", 0755);
    if (!MakeKey("host_key")) return false;
    port_ = sweep::FreePort();
    keys_.WriteBytes("sshd_config", "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\n" + "HostKey " +
                                        keys_.Path("host_key") + "\nPidFile " + keys_.Path("sshd.pid") + "\n" +
                                        settings);
    sweep::Child::Options o;
    o.argv = {"/usr/sbin/sshd", "-D", "-e", "-f", keys_.Path("sshd_config")};
    if (!sshd_.Start(o)) return false;
    long long deadline = sweep::NowMs() + 10000;
    while (!sweep::Listening(port_) && sweep::NowMs() < deadline && sshd_.running()) sweep::SleepMs(20);
    return sweep::Listening(port_);
  }

  Board keys_;
  sweep::Child sshd_;
  int port_ = 0;
  std::string user_;  // empty: root, with the caller's key
};

}  // namespace qov::test
