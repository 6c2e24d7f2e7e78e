// The recipes of the README as a board gets them: the README shows each as
// the installed examples have it, and on a board qovboard made each one runs
// as written (the nightly script and the crontab's jobs, socat with a
// caller, the commands xinetd and sshd start, the systemd units verified).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_plan.h"
#include "harness/board.h"

namespace qov::test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

board::BoardPlan InstalledPlan() {
  board::BoardPlan p;
  p.root = "/srv/bbs";
  p.bindir = "/usr/local/bin";
  p.user = "bbs";
  return p;
}

std::string Indented(const std::string& text, int by) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    out += (line.empty() ? "" : std::string(by, ' ') + line) + "\n";
  }
  return out;
}

// The README shows the recipes word for word as the installed examples
// (and the board's own copies) have them for /srv/bbs.
TEST(Recipes, ReadmeShowsEachAsTheBoardGetsIt) {
  const std::string readme = ReadFile(QOV_SOURCE_DIR "/README.md");
  const struct {
    const char* name;
    int indent;
  } shown[] = {{"socat", 6}, {"xinetd", 6}, {"sshd_config", 6}, {"nightly.sh", 4}, {"crontab", 4}};
  std::vector<board::Recipe> recipes = board::Recipes(InstalledPlan());
  for (const auto& s : shown) {
    bool found = false;
    for (const board::Recipe& r : recipes) {
      if (r.name != s.name) continue;
      found = true;
      EXPECT_NE(readme.find(Indented(r.text, s.indent)), std::string::npos)
          << s.name << " is not in the README as:\n" << Indented(r.text, s.indent);
    }
    // What make install puts in share/qov/examples is the same text, for the
    // programs' directory of this build.
    board::BoardPlan installed = InstalledPlan();
    installed.bindir = QOV_INSTALL_BINDIR;
    for (const board::Recipe& r : board::Recipes(installed)) {
      if (r.name == s.name) {
        EXPECT_EQ(ReadFile(std::string(QOV_BUILD_DIR "/examples/") + s.name), r.text) << s.name;
      }
    }
    EXPECT_TRUE(found) << s.name;
  }
}

class MadeBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    RunSpec spec;
    spec.program = "qovboard";
    spec.args = {"new", "--dir", b.Path("bbs"), "--name", "Recipe Board", "--sysop", "Kim Lee",
                 "--password-file", "-", "--signup", "Y", "--user", "nobody"};
    spec.input = "pass\n";
    RunResult r = b.Run(spec);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    root = b.Path("bbs");
    // The board belongs to its account, as the front door, started by root,
    // runs the call as the board's owner.
    if (const passwd* pw = getpwnam("nobody")) b.GiveTo(pw->pw_uid, pw->pw_gid);
  }
  RunResult Sh(const std::string& command, const std::string& cwd = "") {
    RunSpec spec;
    spec.program = "/bin/sh";
    spec.args = {"-c", command};
    spec.cwd = cwd;
    spec.env = {{"PATH", "/usr/bin:/bin"}};
    spec.unsetEnv = {"QOV_DRIVES", "COMSPEC"};
    spec.timeoutMs = 60000;
    return b.Run(spec);
  }
  std::string Recipe(const std::string& name) { return b.Read("bbs/sysop/recipes/" + name); }
  Board b;
  std::string root;
};

// The board's nightly script as cron and the timer run it: quiet, status 0,
// and its jobs done (the master lists made again from the areas' lists).
TEST_F(MadeBoard, NightlyScriptRunsQuietAndDoesItsJobs) {
  EXPECT_EQ(b.Read("bbs/sysop/nightly.sh"), Recipe("nightly.sh"));
  const std::string line = "^C1^C33 NEWFILE .ZIP ^C37   3K^C05+^C0^C37 Just uploaded^C0";
  b.WriteText("bbs/files/uploads/XXXXXXXX.XXX", {line});
  RunResult r = Sh(root + "/sysop/nightly.sh", "/");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(b.Read("bbs/text/NEWFILES.TXT"), line + "\r\n");
  EXPECT_EQ(b.Read("bbs/text/ALLFILES.TXT"), "^X3Uploads^C0\r\n" + line + "\r\n");
  // The script makes the markers it needs when they are missing.
  ASSERT_EQ(std::remove(b.Path("bbs/sysop/nightly.flg").c_str()), 0);
  ASSERT_EQ(std::remove(b.Path("bbs/sysop/weekly.flg").c_str()), 0);
  b.WriteText("bbs/files/uploads/XXXXXXXX.XXX", {line, line});
  r = Sh(root + "/sysop/nightly.sh", "/");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(b.Read("bbs/text/NEWFILES.TXT"), line + "\r\n" + line + "\r\n");
  EXPECT_TRUE(b.Exists("bbs/sysop/weekly.flg"));
  // Done for today: a second run does nothing and says nothing.
  b.WriteText("bbs/files/uploads/XXXXXXXX.XXX", {});
  r = Sh(root + "/sysop/nightly.sh", "/");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(b.Read("bbs/text/NEWFILES.TXT"), line + "\r\n" + line + "\r\n");
}

// Each job line of the crontab, run as cron runs it (sh -c, the crontab's
// PATH): before the first call and after it.
TEST_F(MadeBoard, CrontabJobsRunAsWritten) {
  std::string path;
  std::vector<std::string> jobs;
  std::istringstream lines(Recipe("crontab"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("PATH=", 0) == 0) path = line.substr(5);
    if (line.empty() || line[0] == '#' || line.find('=') < line.find(' ')) continue;
    std::istringstream words(line);
    std::string field;
    for (int i = 0; i < 5; ++i) words >> field;
    std::string command;
    std::getline(words, command);
    jobs.push_back(command);
  }
  ASSERT_EQ(jobs.size(), 2u);
  ASSERT_EQ(path.rfind(QOV_BIN_DIR ":", 0), 0u) << path;
  auto run = [&](const std::string& job) { return Sh("PATH=" + path + "; " + job, "/"); };
  for (const std::string& job : jobs) {
    RunResult r = run(job);
    EXPECT_EQ(r.exitCode, 0) << job << ": " << r.err;
    EXPECT_EQ(r.err, "") << job;
  }
  // After the first call the bulletin names its caller.
  std::string logon = "09:41 26/12";
  logon.resize(11, ' ');
  logon += "| KIM LEE";
  logon.resize(54, ' ');
  std::string elapsed = "10:47 | Elapsed";
  elapsed.resize(6 + 40, ' ');
  b.WriteText("bbs/logs/HOST.LOG", {logon + " 14400 BAUD", elapsed + "01:06"});
  RunResult r = run(jobs[1]);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(b.Read("bbs/text/LASTCALL.TXT").find("KIM LEE"), std::string::npos)
      << b.Read("bbs/text/LASTCALL.TXT");
}

// The commands xinetd and sshd start for a caller: qovnode finds the board
// (along PATH from "/", or from the board directory) and serves a caller who
// hangs up at once.
TEST_F(MadeBoard, XinetdAndSshdStartTheFrontDoorOfTheBoard) {
  std::string xinetd = Recipe("xinetd"), server, env;
  std::istringstream lines(xinetd);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string key, eq, value;
    words >> key >> eq;
    std::getline(words, value);
    if (value.find_first_not_of(' ') == std::string::npos) continue;
    value = value.substr(value.find_first_not_of(' '));
    if (key == "server") server = value;
    if (key == "env") env = value;
  }
  EXPECT_EQ(server, QOV_BIN_DIR "/qovnode");
  RunResult r = Sh(env + " " + server + " </dev/null", "/");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("cannot find"), std::string::npos) << r.err;

  std::string sshd = Recipe("sshd_config");
  std::size_t at = sshd.find("ForceCommand ");
  ASSERT_NE(at, std::string::npos);
  std::string command = sshd.substr(at + 13, sshd.find('\n', at) - at - 13);
  r = Sh(command + " </dev/null", "/");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("cannot find"), std::string::npos) << r.err;
  // sshd itself takes the block.
  // sshd's own place for its unprivileged half, which it looks for even when
  // it only tests a configuration (the SSH service that makes it stays off).
  if (geteuid() == 0) mkdir("/run/sshd", 0755);
  if (access("/usr/sbin/sshd", X_OK) == 0 && access("/usr/bin/ssh-keygen", X_OK) == 0 &&
      access("/run/sshd", F_OK) == 0) {
    ASSERT_EQ(Sh("ssh-keygen -q -t ed25519 -N '' -f key").exitCode, 0);
    b.WriteBytes("sshd_config", "HostKey " + b.Path("key") + "\n" + sshd);
    r = Sh("/usr/sbin/sshd -t -f sshd_config");
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}

// socat as the README starts it (on a free port of this machine): a caller
// who connects is answered by the board's front door.
TEST_F(MadeBoard, SocatAnswersACallerWithTheFrontDoor) {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
  close(probe);
  std::string port = std::to_string(ntohs(a.sin_port));
  std::string command = Recipe("socat");
  command.erase(command.find_last_not_of('\n') + 1);
  std::size_t at = command.find("2323");
  ASSERT_NE(at, std::string::npos);
  command.replace(at, 4, port);

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", ("exec 2>/dev/null; PATH=/usr/bin:/bin; " + command).c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  int fd = -1;
  bool connected = WaitUntil([&] {
    if (fd >= 0) close(fd);
    fd = socket(AF_INET, SOCK_STREAM, 0);
    return connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  });
  std::string got;
  if (connected) {
    // The front door's first words reach the caller.
    WaitUntil([&] {
      char buf[512];
      ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
      return got.size() > 8;
    });
  }
  if (fd >= 0) close(fd);
  kill(-pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(connected);
  EXPECT_GT(got.size(), 8u) << got;
}

// Made by root, the board belongs to the account it runs as, which must
// write its user file, logs and lists.
TEST_F(MadeBoard, BoardBelongsToItsAccountWhenRootMakesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give files away";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  for (const char* rel : {"bbs", "bbs/USER.HST", "bbs/logs", "bbs/text/EVENTS.TXT", "bbs/NODES"}) {
    struct stat st {};
    ASSERT_EQ(lstat(b.Path(rel).c_str(), &st), 0) << rel;
    EXPECT_EQ(st.st_uid, nobody->pw_uid) << rel;
  }
}

// The systemd units of the board, as systemd reads them.
TEST_F(MadeBoard, SystemdUnitsVerify) {
  for (const char* unit : {"qovnode.socket", "qovnode@.service", "qov-nightly.service",
                           "qov-nightly.timer", "qov-lastcall.service", "qov-lastcall.timer"}) {
    std::string text = Recipe(unit);
    EXPECT_EQ(text.find("/srv/bbs"), std::string::npos) << unit;
    if (std::string(unit).ends_with(".service") && std::string(unit) != "qovnode@.service") {
      EXPECT_NE(text.find(root), std::string::npos) << unit;
    }
  }
  EXPECT_NE(Recipe("qovnode@.service").find("WorkingDirectory=" + root + "\n"), std::string::npos);
  if (access("/usr/bin/systemd-analyze", X_OK) != 0) GTEST_SKIP() << "no systemd-analyze";
  RunResult r = Sh("cd " + ShellQuote(root + "/sysop/recipes") +
                   " && systemd-analyze verify --man=no qovnode.socket qovnode@1.service"
                   " qov-nightly.timer qov-nightly.service qov-lastcall.timer qov-lastcall.service");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("nknown key"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qov::test
