#include "node/board_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/decimal.h"

namespace qov::node {
namespace {

struct Target {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string name;  // empty: a user without an entry in the user database
  std::string home;
};

std::string Failed(const std::string& what) { return what + ": " + std::strerror(errno); }

void FromEntry(const passwd& pw, Target& t) {
  t.uid = pw.pw_uid;
  t.gid = pw.pw_gid;
  t.name = pw.pw_name;
  t.home = pw.pw_dir ? pw.pw_dir : "";
}

}  // namespace

std::string BecomeBoardUser(const std::string& userSetting, const std::string& boardDir) {
  if (getuid() != 0 && geteuid() != 0) return "";
  Target t;
  std::string dir = boardDir.empty() ? "." : boardDir;
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return Failed("cannot look at the board directory " + dir);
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
  if (t.uid == 0) {
    return userSetting.empty()
               ? "the board directory " + dir +
                     " belongs to root, and a call never runs as root: give the board to its"
                     " own user, or name one with USER: in QOVNODE.CNF"
               : "USER: names root, and a call never runs as root";
  }
  // The groups first, while the rights to change them are still there.
  if (!t.name.empty() ? initgroups(t.name.c_str(), t.gid) != 0 : setgroups(1, &t.gid) != 0)
    return Failed("cannot take the groups of the board's user");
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
