#include "node/board_user.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/decimal.h"

namespace qov::node {
namespace {

struct Target {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string name;  // empty: a user without an entry in the user database
  std::string home;
  std::vector<gid_t> groups;
};

std::string Failed(const std::string& what) { return what + ": " + std::strerror(errno); }

void FromEntry(const passwd& pw, Target& t) {
  t.uid = pw.pw_uid;
  t.gid = pw.pw_gid;
  t.name = pw.pw_name;
  t.home = pw.pw_dir ? pw.pw_dir : "";
}

// The board's user and his groups from the user database; empty, or why
// there is none.
std::string LookUp(const std::string& userSetting, const struct stat& st, Target& t) {
  if (!userSetting.empty()) {
    if (const passwd* pw = getpwnam(userSetting.c_str())) {
      FromEntry(*pw, t);
    } else if (std::optional<std::uint64_t> n = platform::ParseDecimal(userSetting, 0x7FFFFFFE)) {
      t.uid = static_cast<uid_t>(*n);
      if (const passwd* byNumber = getpwuid(t.uid)) {
        FromEntry(*byNumber, t);
      } else {
        t.gid = st.st_gid;
      }
    } else {
      return "USER: names no user of this system: " + userSetting;
    }
  } else if (const passwd* owner = getpwuid(st.st_uid)) {
    FromEntry(*owner, t);
  } else {
    t.uid = st.st_uid;
    t.gid = st.st_gid;
  }
  t.groups = {t.gid};
  if (!t.name.empty()) {
    int count = 32;
    for (;;) {
      t.groups.resize(static_cast<std::size_t>(count));
      int room = count;
      if (getgrouplist(t.name.c_str(), t.gid, t.groups.data(), &count) >= 0) break;
      if (count <= room) count = room * 2;  // no size told: try a larger list
      if (count > 65536) return "cannot list the groups of " + t.name;
    }
    t.groups.resize(static_cast<std::size_t>(count));
  }
  return "";
}

// What the look-up found, as fields ending in NUL: the reason there is
// none, uid, gid, name, home, then the groups.
std::string Encode(const std::string& problem, const Target& t) {
  std::string out;
  for (const std::string& f : {problem, std::to_string(t.uid), std::to_string(t.gid), t.name, t.home}) {
    out += f;
    out += '\0';
  }
  for (gid_t g : t.groups) {
    out += std::to_string(g);
    out += '\0';
  }
  return out;
}

bool Decode(const std::string& bytes, std::string& problem, Target& t) {
  std::vector<std::string> f;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return false;
    f.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  if (f.size() < 5) return false;
  problem = f[0];
  std::optional<std::uint64_t> uid = platform::ParseDecimal(f[1], 0xFFFFFFFF);
  std::optional<std::uint64_t> gid = platform::ParseDecimal(f[2], 0xFFFFFFFF);
  if (!uid || !gid) return false;
  t.uid = static_cast<uid_t>(*uid);
  t.gid = static_cast<gid_t>(*gid);
  t.name = f[3];
  t.home = f[4];
  t.groups.clear();
  for (std::size_t i = 5; i < f.size(); ++i) {
    std::optional<std::uint64_t> g = platform::ParseDecimal(f[i], 0xFFFFFFFF);
    if (!g) return false;
    t.groups.push_back(static_cast<gid_t>(*g));
  }
  return true;
}

// The user database's modules stay loaded in the process that used them,
// for as long as it runs: the look-up is made by a child that ends at once,
// so that a node started by root carries none of them through its call.
std::string LookUpApart(const std::string& userSetting, const struct stat& st, Target& t) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Failed("cannot look up the board's user");
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return Failed("cannot look up the board's user");
  }
  if (child == 0) {
    close(fds[0]);
    Target found;
    std::string text = Encode(LookUp(userSetting, st, found), found);
    for (std::size_t at = 0; at < text.size();) {
      ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(1);
      at += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string bytes;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::string problem;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Decode(bytes, problem, t))
    return "cannot look up the board's user";
  return problem;
}

}  // namespace

std::string BecomeBoardUser(const std::string& userSetting, const std::string& boardDir) {
  if (getuid() != 0 && geteuid() != 0) return "";
  Target t;
  std::string dir = boardDir.empty() ? "." : boardDir;
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return Failed("cannot look at the board directory " + dir);
  std::string problem = LookUpApart(userSetting, st, t);
  if (!problem.empty()) return problem;
  if (t.uid == 0) {
    return userSetting.empty()
               ? "the board directory " + dir +
                     " belongs to root, and a call never runs as root: give the board to its"
                     " own user, or name one with USER: in QOVNODE.CNF"
               : "USER: names root, and a call never runs as root";
  }
  // The groups first, while the rights to change them are still there.
  if (setgroups(t.groups.size(), t.groups.data()) != 0) return Failed("cannot take the groups of the board's user");
  if (setgid(t.gid) != 0) return Failed("cannot take the group of the board's user");
  if (setuid(t.uid) != 0) return Failed("cannot become the board's user");
  // Checked: no way back to root may be left open.
  if (getuid() != t.uid || geteuid() != t.uid || getgid() != t.gid || getegid() != t.gid ||
      setuid(0) == 0 || seteuid(0) == 0)
    return "the switch to the board's user left root rights behind";
  if (!t.name.empty()) {
    setenv("USER", t.name.c_str(), 1);
    setenv("LOGNAME", t.name.c_str(), 1);
  }
  // Root's home is no place for the user's files.
  std::string home = !t.home.empty() ? t.home : dir;
  setenv("HOME", home.c_str(), 1);
  return "";
}

}  // namespace qov::node
