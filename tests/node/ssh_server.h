// A real sshd for tests, on a loopback port with a host key and a caller's
// key made for the test, running qovnode from a node directory as its
// forced command; and the real ssh client's command line that reaches it.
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
    // sshd's own place for its unprivileged half.
    mkdir("/run/sshd", 0755);
    for (const std::string& key : {keys_.Path("host_key"), keys_.Path("caller_key")}) {
      std::string cmd = "/usr/bin/ssh-keygen -q -t ed25519 -N '' -f " + ShellQuote(key) + " >/dev/null 2>&1";
      if (std::system(cmd.c_str()) != 0) return false;
    }
    keys_.WriteBytes("authorized_keys", keys_.Read("caller_key.pub"));
    chmod(keys_.Path("authorized_keys").c_str(), 0600);
    port_ = sweep::FreePort();
    keys_.WriteBytes("sshd_config",
                     "Port " + std::to_string(port_) + "\nListenAddress 127.0.0.1\n" +
                         "HostKey " + keys_.Path("host_key") + "\nPidFile " + keys_.Path("sshd.pid") +
                         "\nAuthorizedKeysFile " + keys_.Path("authorized_keys") +
                         "\nPasswordAuthentication no\nKbdInteractiveAuthentication no\nUsePAM no\n"
                         "PermitRootLogin prohibit-password\nStrictModes no\nPrintMotd no\n"
                         "ForceCommand cd " + ShellQuote(nodeDir) + " && exec " + BinPath("qovnode") + "\n");
    sweep::Child::Options o;
    o.argv = {"/usr/sbin/sshd", "-D", "-e", "-f", keys_.Path("sshd_config")};
    if (!sshd_.Start(o)) return false;
    long long deadline = sweep::NowMs() + 10000;
    while (!sweep::Listening(port_) && sweep::NowMs() < deadline && sshd_.running()) sweep::SleepMs(20);
    return sweep::Listening(port_);
  }

  // The client, with a terminal asked for on the far end whatever its own
  // input is, and no escape character, so that every byte passes.
  std::vector<std::string> ClientArgv() const {
    return {"/usr/bin/ssh", "-tt", "-e", "none", "-p", std::to_string(port_), "-i", keys_.Path("caller_key"),
            "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o", "BatchMode=yes",
            "-o", "LogLevel=ERROR", "root@127.0.0.1"};
  }
  std::string ClientCommand() const {
    std::string cmd;
    for (const std::string& word : ClientArgv()) cmd += (cmd.empty() ? "" : " ") + ShellQuote(word);
    return cmd;
  }
  std::string dir() const { return keys_.dir(); }
  std::string output() { return sshd_.output(); }

 private:
  Board keys_;
  sweep::Child sshd_;
  int port_ = 0;
};

}  // namespace qov::test
