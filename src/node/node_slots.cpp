// Node locks are POSIX record locks: only the process that took one holds
// it (a forked child does not), and it is gone the moment that process is,
// so a crashed call never keeps its node.
#include "node/node_slots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/dos_path.h"

#include "node/logon_rules.h"
#include "platform/ascii.h"
#include "platform/decimal.h"

namespace qov::node {
namespace {

std::string LockName(int n) { return "NODE" + std::to_string(n) + ".LCK"; }

std::string LockPath(const std::string& nodeDir, int n) { return nodeDir + LockName(n); }

flock WholeFile(short type) {
  flock l{};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = 0;
  l.l_len = 0;
  return l;
}

// A lock file that is not a regular one is refused (EINVAL): whatever is
// put in its place is never taken for it.
int OnlyRegular(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

constexpr int kLockFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// A lock file, opened without following a link and never truncated here:
// only a file that is a regular one is taken, whatever is put in its place.
// -1 with errno when it cannot be had (ELOOP for a link, EINVAL for a file
// of another kind).
int OpenLock(const std::string& dosPath, bool create) {
  std::optional<std::string> native = platform::ResolvePath(dosPath);
  if (!native) {
    errno = ENOENT;
    return -1;
  }
  int flags = (create ? O_RDWR | O_CREAT : O_RDONLY) | kLockFlags;
  int fd;
  while ((fd = ::open(native->c_str(), flags, 0644)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return -1;
  return OnlyRegular(fd);
}

// The node directory, resolved once for a look through all its lock files
// (-1 when it cannot be opened: each file is then found on its own).
int OpenNodeDirectory(const std::string& nodeDir) {
  std::optional<std::string> native = platform::ResolvePath(nodeDir);
  if (!native) return -1;
  return ::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A lock file of the node directory, made when missing: a file of exactly
// that name straight in the opened directory, else as its name resolves
// (another case, or made anew).
int OpenLockIn(int dirFd, const std::string& nodeDir, const std::string& name) {
  if (dirFd >= 0) {
    int fd;
    while ((fd = ::openat(dirFd, name.c_str(), O_RDWR | kLockFlags)) < 0 && errno == EINTR) {
    }
    if (fd >= 0) return OnlyRegular(fd);
    if (errno != ENOENT) return -1;
  }
  return OpenLock(nodeDir + name, true);
}

std::string OpenFailure(const std::string& path, int err) {
  if (err == ELOOP) return path + " is a symbolic link, not the node's lock file";
  if (err == EINVAL) return path + " is not a regular file";
  return "cannot open " + path + ": " + std::strerror(err);
}

// Takes the first free lock of the files nodeDir + nameOf(1 .. count): its
// number and descriptor, 0 when all are held, -1 with error on a failure.
// A call that comes when hundreds of nodes are held tries each of them, so
// each try is an open in the directory opened once, a check and a lock.
template <typename NameOf>
int TakeFirstFree(const std::string& nodeDir, int count, NameOf nameOf, int* fd, std::string* error) {
  platform::File dir(OpenNodeDirectory(nodeDir), "", true);
  for (int n = 1; n <= count; ++n) {
    std::string name = nameOf(n);
    int f = OpenLockIn(dir.isOpen() ? dir.fd() : -1, nodeDir, name);
    if (f < 0) {
      if (error) *error = OpenFailure(nodeDir + name, errno);
      return -1;
    }
    flock l = WholeFile(F_WRLCK);
    if (fcntl(f, F_SETLK, &l) == 0) {
      *fd = f;
      return n;
    }
    int err = errno;
    close(f);
    if (err != EAGAIN && err != EACCES) {
      if (error) *error = "cannot lock " + nodeDir + name + ": " + std::strerror(err);
      return -1;
    }
  }
  return 0;
}

// Empties a node's working directory: nothing of a previous caller's stays.
void EmptyDirectory(const std::string& dosDir) {
  std::optional<std::string> native = platform::ResolvePath(dosDir);
  if (!native) return;
  std::error_code ec;
  std::filesystem::directory_iterator it(*native, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    std::filesystem::remove_all(it->path(), ignored);  // a link goes, never what it names
  }
}

std::optional<long long> Digits(std::string_view text) {
  std::optional<std::uint64_t> n = platform::ParseDecimal(text, 999'999'999'999'999'999);
  if (!n) return std::nullopt;
  return static_cast<long long>(*n);
}

// The directory exists, made now if need be; another node making it at the
// same moment is as good. On a failure errno is the make's own.
bool HaveDirectory(const std::string& dir) {
  if (platform::DirectoryExists(dir) || platform::MakeDirectory(dir)) return true;
  int err = errno;
  if (platform::DirectoryExists(dir)) return true;
  errno = err;
  return false;
}

}  // namespace

std::string NodeInfoText(pid_t pid, std::time_t since, std::string_view caller) {
  return std::to_string(pid) + "\t" + std::to_string(static_cast<long long>(since)) + "\t" +
         platform::InertText(caller.substr(0, 41)) + "\n";
}

std::optional<NodeInUse> ParseNodeInfo(std::string_view text) {
  std::size_t a = text.find('\t');
  if (a == std::string_view::npos) return std::nullopt;
  std::size_t b = text.find('\t', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  NodeInUse n;
  std::optional<long long> pid = Digits(text.substr(0, a));
  std::optional<long long> since = Digits(text.substr(a + 1, b - a - 1));
  if (!pid || !since) return std::nullopt;
  n.pid = static_cast<pid_t>(*pid);
  n.since = static_cast<std::time_t>(*since);
  std::string_view rest = text.substr(b + 1);
  std::size_t end = rest.find('\n');
  n.caller = platform::InertText(rest.substr(0, std::min<std::size_t>(end, 41)));
  return n;
}

std::optional<NodeSlot> NodeSlot::Take(const std::string& nodeDir, int count, int keep, std::string* error) {
  if (error) error->clear();
  if (!HaveDirectory(nodeDir)) {
    if (error) *error = "cannot make the node directory " + nodeDir + ": " + std::strerror(errno);
    return std::nullopt;
  }
  NodeSlot slot;
  // A caller still logging on holds a seat as well as a node; there are
  // fewer seats than nodes when some are kept for callers who have logged on.
  if (keep > 0) {
    int seatFd = -1;
    int seat = TakeFirstFree(nodeDir, count - keep, [](int n) { return "LOGON" + std::to_string(n) + ".LCK"; },
                             &seatFd, error);
    if (seat <= 0) return std::nullopt;
    slot.seat_ = platform::File(seatFd, "", false);
  }
  int fd = -1;
  int n = TakeFirstFree(nodeDir, count, LockName, &fd, error);
  if (n <= 0) return std::nullopt;
  slot.number_ = n;
  slot.since_ = std::time(nullptr);
  // A call that ends empties the lock file; what is still in it belongs to
  // a call whose node was killed.
  struct stat st;
  slot.lastCallCutShort_ = fstat(fd, &st) != 0 || st.st_size > 0;
  slot.lock_ = platform::File(fd, "", false);
  slot.workDir_ = nodeDir + "NODE" + std::to_string(n) + "\\";
  if (!HaveDirectory(slot.workDir_)) {
    if (error) *error = "cannot make the node's directory " + slot.workDir_ + ": " + std::strerror(errno);
    return std::nullopt;
  }
  slot.WriteInfo();
  return slot;
}

NodeSlot::~NodeSlot() {
  if (!lock_) return;
  // Emptied, the file says the call came to its end: nothing of it runs any
  // more. Should this fail, the next call looks for left-overs in vain.
  (void)!ftruncate(lock_.fd(), 0);
}

void NodeSlot::LoggedOn() { seat_ = platform::File(); }

void NodeSlot::EmptyWorkDir() { EmptyDirectory(workDir_); }

void NodeSlot::SetCaller(std::string_view name) {
  caller_ = std::string(name);
  WriteInfo();
}

void NodeSlot::WriteInfo() {
  std::string text = NodeInfoText(getpid(), since_, caller_);
  // A failed write leaves the list a line short, nothing more.
  if (ftruncate(lock_.fd(), 0) == 0) (void)!pwrite(lock_.fd(), text.data(), text.size(), 0);
}

std::vector<NodeInUse> NodesInUse(const std::string& nodeDir, int count) {
  std::vector<NodeInUse> out;
  for (int n = 1; n <= count; ++n) {
    int fd = OpenLock(LockPath(nodeDir, n), false);
    if (fd < 0) continue;
    platform::File file(fd, "", false);
    flock l = WholeFile(F_WRLCK);
    if (fcntl(file.fd(), F_GETLK, &l) != 0 || l.l_type == F_UNLCK) continue;
    char buf[256];
    ssize_t got = pread(file.fd(), buf, sizeof buf, 0);
    NodeInUse use;
    if (got > 0) {
      if (auto parsed = ParseNodeInfo(std::string_view(buf, static_cast<std::size_t>(got)))) use = *parsed;
    }
    use.node = n;
    use.pid = l.l_pid;
    out.push_back(use);
  }
  return out;
}

}  // namespace qov::node
