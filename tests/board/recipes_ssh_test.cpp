// The SSH recipe as a sysop follows it: the board's account made as the
// README makes it (the front door as its login shell, no password), a real
// sshd with the board's own Match block, and strangers with no key and no
// password who reach the board's logon, and only the logon, whatever they ask.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/board_plan.h"
#include "harness/board.h"
#include "node/line_board.h"
#include "node/ssh_server.h"

namespace qov::test {
namespace {

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The user database takes one change at a time: useradd and userdel of
// tests running at once would fail on its lock.
int ChangeAccounts(const std::string& command) {
  return Shell("flock /tmp/.qov-test-accounts-lock sh -c " + ShellQuote(command));
}

// A throw-away account for the board, gone again when the test ends however
// it ends (and a leftover of an earlier run is removed first).
class BoardAccount {
 public:
  explicit BoardAccount(const std::string& home) : name_("qovssh" + std::to_string(getpid() % 100000)) {
    // Accounts of runs that were killed: theirs is the name, and the test
    // directories their homes were to be made in are gone (those of runs
    // going on now are still there, their homes perhaps not yet).
    std::vector<std::string> left;
    setpwent();
    while (const passwd* pw = getpwent()) {
      std::string dir = pw->pw_dir;
      dir = dir.substr(0, dir.rfind('/'));
      if (std::string(pw->pw_name).starts_with("qovssh") && access(dir.c_str(), F_OK) != 0)
        left.push_back(pw->pw_name);
    }
    endpwent();
    for (const std::string& name : left) ChangeAccounts("userdel " + ShellQuote(name));
    ChangeAccounts("userdel " + name_);
    made_ = ChangeAccounts("useradd --system --home-dir " + ShellQuote(home) + " --shell " +
                           ShellQuote(BinPath("qovnode")) + " " + name_ + " && passwd -d " + name_) == 0;
  }
  ~BoardAccount() { ChangeAccounts("userdel " + name_); }
  BoardAccount(const BoardAccount&) = delete;
  BoardAccount& operator=(const BoardAccount&) = delete;
  bool made() const { return made_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  bool made_ = false;
};

class SshRecipe : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing = SshMissing();
    if (missing.empty() && access("/usr/bin/tmux", X_OK) != 0) missing = "/usr/bin/tmux is not installed";
    if (missing.empty() && access("/usr/sbin/useradd", X_OK) != 0) missing = "/usr/sbin/useradd is not installed";
    if (!missing.empty()) GTEST_SKIP() << missing;
    root = b.Path("bbs");
    account = std::make_unique<BoardAccount>(root);
    ASSERT_TRUE(account->made());
    RunSpec spec;
    spec.program = "qovboard";
    spec.args = {"new", "--dir", root, "--name", "Recipe Board", "--sysop", "Kim Lee",
                 "--password-file", "-", "--signup", "Y", "--user", account->name()};
    spec.input = "secret\n";
    RunResult r = b.Run(spec);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const passwd* pw = getpwnam(account->name().c_str());
    ASSERT_NE(pw, nullptr);
    b.GiveTo(pw->pw_uid, pw->pw_gid);
    ASSERT_TRUE(sshd.StartWithBlock(b.Read("bbs/sysop/recipes/sshd_config"), account->name())) << sshd.output();
  }
  // The client's command line with these words after the host.
  std::string Client(const std::vector<std::string>& options, const std::vector<std::string>& after) {
    std::vector<std::string> argv = sshd.ClientArgv();
    argv.insert(argv.end() - 1, options.begin(), options.end());
    argv.insert(argv.end(), after.begin(), after.end());
    std::string cmd;
    for (const std::string& word : argv) cmd += (cmd.empty() ? "" : " ") + ShellQuote(word);
    return cmd;
  }

  Board b;
  std::string root;
  std::unique_ptr<BoardAccount> account;
  SshServer sshd;
};

// A stranger with no key and no password reaches the board, and logs on to
// it as its sysop.
TEST_F(SshRecipe, StrangerReachesTheLogonWithNoSecret) {
  TmuxSession t(Client({}, {}), b.dir());
  // The board's own words come first: no banner, message of the day or
  // last log-in of the host.
  ASSERT_TRUE(t.WaitFor("ANSI colours? [Y/n]")) << t.Capture() << sshd.output();
  EXPECT_EQ(t.Capture().rfind("Welcome. Node 1.", 0), 0u) << t.Capture();
  ASSERT_TRUE(GiveName(t, "y", "Kim", "Lee")) << t.Capture() << sshd.output();
  ASSERT_TRUE(t.WaitFor("Password:")) << t.Capture();
  TypeLine(t, "secret");
  ASSERT_TRUE(t.WaitFor("Goodbye")) << t.Capture();
  EXPECT_NE(b.Read("bbs/logs/HOST.LOG").find("KIM LEE"), std::string::npos) << b.Read("bbs/logs/HOST.LOG");
}

// Another command, the file transfer subsystem, a shell's own words or the
// front door's own switch bring the board's logon, never what was asked for.
TEST_F(SshRecipe, AskedForCommandsGetTheBoard) {
  const std::vector<std::vector<std::string>> asks[] = {
      {{}, {"id"}},
      {{"-s"}, {"sftp"}},
      {{}, {"echo SHELL-$((6*7)); id"}},
      {{}, {"/W"}},
  };
  for (const auto& ask : asks) {
    TmuxSession t(Client(ask[0], ask[1]), b.dir());
    EXPECT_TRUE(t.WaitFor("ANSI colours? [Y/n]")) << ask[1][0] << ": " << t.Capture() << sshd.output();
    const std::string screen = t.Capture();
    EXPECT_EQ(screen.find("uid="), std::string::npos) << ask[1][0] << ": " << screen;
    EXPECT_EQ(screen.find("SHELL-42"), std::string::npos) << ask[1][0] << ": " << screen;
    EXPECT_EQ(screen.find("in use"), std::string::npos) << ask[1][0] << ": " << screen;
  }
}

// A local user who switches to the account (su, as root here, with no
// password) gets the board of the account's home, not the command nor a
// front door configuration of the directory he stands in.
TEST_F(SshRecipe, SwitchingToTheAccountGetsTheBoardOfItsHome) {
  if (access("/bin/su", X_OK) != 0) GTEST_SKIP() << "/bin/su is not installed";
  b.WriteText("QOVNODE.CNF", {"SHELL: /bin/sh", "NODES: many"});
  for (const std::string& su : {"su " + account->name() + " -c id", "su " + account->name()}) {
    TmuxSession t(su, b.dir());
    EXPECT_TRUE(t.WaitFor("ANSI colours? [Y/n]")) << su << ": " << t.Capture();
    EXPECT_EQ(t.Capture().find("uid="), std::string::npos) << su << ": " << t.Capture();
  }
}

// Forwarding of either direction is refused, and nothing reaches the port
// it was to reach.
TEST_F(SshRecipe, ForwardingIsRefused) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  socklen_t len = sizeof a;
  getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  const std::string target = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  const std::vector<std::string> forwards[] = {
      {"-T", "-W", target},
      {"-T", "-N", "-o", "ExitOnForwardFailure=yes", "-R", "0:" + target},
  };
  for (const auto& forward : forwards) {
    RunSpec spec;
    spec.program = "/bin/sh";
    spec.args = {"-c", Client(forward, {})};
    RunResult r = b.Run(spec);
    EXPECT_NE(r.exitCode, 0) << forward[1] << ": " << r.out << r.err;
  }
  EXPECT_LT(accept(listener, nullptr, nullptr), 0);
  close(listener);
}

}  // namespace
}  // namespace qov::test
