#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace qov::platform {
namespace {

// The path with its links followed, as far as it exists: the directory
// always (it must exist to hold a lock file), the file when it is there.
std::string RealPath(const std::string& native) {
  char buf[PATH_MAX];
  if (::realpath(native.c_str(), buf)) return buf;
  std::size_t slash = native.rfind('/');
  std::string dir = slash == std::string::npos ? "." : native.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (!::realpath(dir.c_str(), buf)) return native;
  std::string out = buf;
  if (out.back() != '/') out += '/';
  return out + name;
}

}  // namespace

std::string LockFilePath(std::string_view dosPath) {
  std::optional<std::string> native = ResolvePath(dosPath);
  if (!native || native->empty()) return {};
  std::string real = RealPath(*native);
  std::size_t slash = real.rfind('/');
  // Names are found without regard to case, so the lock file's name is too.
  return real.substr(0, slash + 1) + "." + AsciiUpper(real.substr(slash + 1)) + "-lock";
}

FileLock FileLock::Take(std::string_view dosPath) { return Lock(dosPath, true); }

FileLock FileLock::TryTake(std::string_view dosPath) { return Lock(dosPath, false); }

FileLock FileLock::Lock(std::string_view dosPath, bool wait) {
  FileLock lock;
  lock.lockPath_ = LockFilePath(dosPath);
  if (lock.lockPath_.empty()) {
    lock.error_ = ENOENT;
    return lock;
  }
  // Nobody writes the lock file; reading is all an flock needs, so a board
  // whose users share a group can share it. A link there is never followed.
  int fd;
  while ((fd = ::open(lock.lockPath_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644)) < 0 &&
         errno == EINTR) {
    InterruptedSystemCall();
  }
  if (fd < 0) {
    lock.error_ = errno;
    return lock;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    lock.error_ = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(fd);
    return lock;
  }
  if (LockExclusive(fd, wait) != 0) {
    lock.error_ = errno;
    ::close(fd);
    return lock;
  }
  lock.fd_ = fd;
  return lock;
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_), error_(other.error_), lockPath_(std::move(other.lockPath_)) {
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    error_ = other.error_;
    lockPath_ = std::move(other.lockPath_);
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // the last descriptor of the open file gives the flock up
  fd_ = -1;
}

bool StillNamedBy(const File& file, std::string_view dosPath) {
  std::optional<std::string> native = ResolvePath(dosPath);
  struct stat held, named;
  return file.isOpen() && native && !native->empty() && ::fstat(file.fd(), &held) == 0 &&
         ::stat(native->c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace qov::platform
