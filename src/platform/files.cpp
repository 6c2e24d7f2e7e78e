// File operations over POSIX descriptors, named by DOS paths.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/decimal.h"
#include "platform/dos_path.h"
#include "platform/signal_wait.h"
#include "platform/wildcard.h"

namespace qov::platform {
namespace {

int lastOpenError = 0;

// Temporary files of rewrites under way. When the program ends in the middle
// of one (a hang-up, or a break that ends it from the signal handler) they
// are removed; unlink is safe in a signal handler.
constexpr int kLiveTemps = 32;
constexpr std::size_t kLivePathSize = 4096;
char liveTemp[kLiveTemps][kLivePathSize];
volatile sig_atomic_t liveUsed[kLiveTemps];

int TrackTemp(const std::string& path) {
  if (path.size() >= kLivePathSize) return -1;
  for (int i = 0; i < kLiveTemps; ++i) {
    if (liveUsed[i]) continue;
    std::memcpy(liveTemp[i], path.c_str(), path.size() + 1);
    liveUsed[i] = 1;
    return i;
  }
  return -1;
}

void UntrackTemp(int slot) {
  if (slot >= 0) liveUsed[slot] = 0;
}
FileFaults faults;
long long bytesWritten = 0;
void (*interruptedCall)() = nullptr;
std::function<void()> takeBackHook;

// A system call came back with EINTR: a signal that ends the program ends
// it here; any other one lets the call be tried again.
void Interrupted() {
  if (interruptedCall) interruptedCall();
}

// Waits until a descriptor that would block (a FIFO, a device) is ready;
// a signal that ends the program ends it here.
void WaitReady(int fd, short events) {
  while (WaitForDescriptor(fd, events, -1) == WaitResult::Woken) Interrupted();
}

// One write through the test seam: at the file's position, or at offset at
// when it is given.
ssize_t SysWrite(int fd, const void* buf, std::size_t n, off_t at = -1) {
  if (faults.failWriteAfterBytes >= 0) {
    long long room = faults.failWriteAfterBytes - bytesWritten;
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    n = std::min<std::size_t>(n, static_cast<std::size_t>(room));
  }
  ssize_t done = at < 0 ? ::write(fd, buf, n) : ::pwrite(fd, buf, n, at);
  if (done > 0) bytesWritten += done;
  return done;
}

// Copies n bytes from the start of from to to at offset at: inside the
// kernel where the file system can, else through a buffer. False on an
// error, with errno set; out is then the end of what was written.
bool CopyBytes(int from, int to, off_t at, std::uint64_t n, off_t& out) {
  off_t in = 0;
  out = at;
  bool kernel = true;
  while (n > 0 && kernel) {
    // The write fault of the tests stops the kernel's copy where it stops
    // a write, so that this path is the one tested.
    std::uint64_t want = n;
    if (faults.failWriteAfterBytes >= 0) {
      long long room = faults.failWriteAfterBytes - bytesWritten;
      if (room <= 0) {
        errno = ENOSPC;
        return false;
      }
      want = std::min<std::uint64_t>(n, static_cast<std::uint64_t>(room));
    }
    ssize_t done = ::copy_file_range(from, &in, to, &out, want, 0);
    if (done > 0) {
      n -= static_cast<std::uint64_t>(done);
      bytesWritten += done;
      continue;
    }
    if (done < 0 && errno == EINTR) {
      Interrupted();
      continue;
    }
    if (done == 0) {
      errno = EIO;  // the source ended early
      return false;
    }
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    kernel = false;
  }
  std::vector<char> buf(n > 0 ? 256 * 1024 : 0);
  while (n > 0) {
    ssize_t got = ::pread(from, buf.data(), std::min<std::uint64_t>(n, buf.size()), in);
    if (got < 0 && errno == EINTR) {
      Interrupted();
      continue;
    }
    if (got <= 0) {
      if (got == 0) errno = EIO;
      return false;
    }
    for (ssize_t put = 0; put < got;) {
      ssize_t done = SysWrite(to, buf.data() + put, static_cast<std::size_t>(got - put), out);
      if (done < 0 && errno == EINTR) {
        Interrupted();
        continue;
      }
      if (done <= 0) {
        if (done == 0) errno = EIO;
        return false;
      }
      put += done;
      out += done;
    }
    in += got;
    n -= static_cast<std::uint64_t>(got);
  }
  return true;
}

// Opens a file. One that is no regular file or directory (a FIFO whose
// other end is not open yet, a line that waits for its carrier) may hold
// the open for any time: it is opened on the worker thread of the waits and
// then made non-blocking, so that its reads and writes wait in the same way.
int OpenWaiting(const std::string& path, int flags) {
  struct stat st;
  int fd;
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
    while ((fd = ::open(path.c_str(), flags, 0666)) < 0 && errno == EINTR) Interrupted();
    return fd;
  }
  fd = static_cast<int>(WaitForBlockingCall(
      [path, flags]() -> long {
        int r;
        while ((r = ::open(path.c_str(), flags, 0666)) < 0 && errno == EINTR) {
        }
        return r;
      },
      &Interrupted));
  if (fd >= 0) {
    int was = ::fcntl(fd, F_GETFL);
    if (was >= 0) ::fcntl(fd, F_SETFL, was | O_NONBLOCK);
  }
  return fd;
}

std::string Native(std::string_view dosPath) {
  std::optional<std::string> p = ResolvePath(dosPath);
  return p ? *p : std::string();
}

}  // namespace

File::File(int fd, std::string nativePath, bool readOnly, bool append)
    : fd_(fd), readOnly_(readOnly), append_(append), path_(std::move(nativePath)) {}

File::File(File&& other) noexcept
    : fd_(other.fd_), readOnly_(other.readOnly_), append_(other.append_), error_(other.error_),
      path_(std::move(other.path_)) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    readOnly_ = other.readOnly_;
    append_ = other.append_;
    error_ = other.error_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

long File::Read(void* buf, std::size_t n) {
  for (;;) {
    ssize_t got = ::read(fd_, buf, n);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) {
      Interrupted();
      continue;
    }
    if (errno == EAGAIN) {
      WaitReady(fd_, POLLIN);
      continue;
    }
    error_ = errno;
    return -1;
  }
}

bool File::ReadExact(void* buf, std::size_t n) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    long got = Read(p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// An append holds the file's lock (the one AppendWholeFile takes) for its
// one write, so that a piece a full disk cut short can be taken back
// knowing that no other appender of the suite has put anything behind it.
bool File::Write(const void* buf, std::size_t n) {
  bool locked = false;
  if (append_ && n > 0) locked = LockExclusive(fd_) == 0;
  const auto* p = static_cast<const char*>(buf);
  std::size_t written = 0;
  bool ok = true;
  while (n > 0) {
    ssize_t done = SysWrite(fd_, p, n);
    if (done < 0) {
      if (errno == EINTR) {
        Interrupted();
        continue;
      }
      if (errno == EAGAIN) {
        WaitReady(fd_, POLLOUT);
        continue;
      }
      error_ = errno;
      if (locked && written > 0) TakeBackAppend(written);
      ok = false;
      break;
    }
    p += done;
    n -= static_cast<std::size_t>(done);
    written += static_cast<std::size_t>(done);
  }
  if (locked) ::flock(fd_, LOCK_UN);
  return ok;
}

// An append that failed half-way (a full disk) must not leave half a line
// in a file that others append to: the piece is cut off again, unless
// something stands behind it (a writer that takes no lock).
void File::TakeBackAppend(std::size_t written) {
  if (takeBackHook) takeBackHook();
  off_t end = ::lseek(fd_, 0, SEEK_CUR);
  struct stat st;
  if (end < static_cast<off_t>(written) || ::fstat(fd_, &st) != 0 || st.st_size != end) return;
  // The last bytes are this append's own: nobody else may cut them either.
  int cut = ::ftruncate(fd_, end - static_cast<off_t>(written));
  (void)cut;
}

bool File::Seek(std::uint64_t position) {
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    error_ = errno;
    return false;
  }
  return true;
}

std::optional<std::uint64_t> File::Position() {
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) {
    error_ = errno;
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(pos);
}

std::optional<std::uint64_t> File::Size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    error_ = errno;
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

bool File::Truncate() {
  std::optional<std::uint64_t> pos = Position();
  if (!pos) return false;
  if (::ftruncate(fd_, static_cast<off_t>(*pos)) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool File::Sync() {
  if (faults.failSync || ::fsync(fd_) != 0) {
    error_ = faults.failSync ? EIO : errno;
    return false;
  }
  return true;
}

bool File::Close() {
  if (fd_ < 0) return true;
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0 && errno != EINTR) {
    error_ = errno;
    return false;
  }
  return true;
}

File OpenFile(std::string_view dosPath, OpenMode mode) {
  std::optional<std::string> native = ResolvePath(dosPath);
  if (!native || native->empty()) {
    lastOpenError = ENOENT;
    return File();
  }
  int flags = O_CLOEXEC;
  bool readOnly = false;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; readOnly = true; break;
    case OpenMode::ReadWrite:
    case OpenMode::ReadWriteOrRead: flags |= O_RDWR; break;
    case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
  }
  int fd = OpenWaiting(*native, flags);
  if (fd < 0 && mode == OpenMode::ReadWriteOrRead && (errno == EACCES || errno == EROFS)) {
    fd = OpenWaiting(*native, O_RDONLY | O_CLOEXEC);
    readOnly = true;
  }
  if (fd < 0) {
    lastOpenError = errno;
    return File();
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    lastOpenError = EISDIR;
    return File();
  }
  return File(fd, *native, readOnly, mode == OpenMode::Append);
}

int LastOpenError() { return lastOpenError; }

bool FileExists(std::string_view dosPath) {
  std::string n = Native(dosPath);
  struct stat st;
  return !n.empty() && ::stat(n.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view dosPath) {
  std::string n = Native(dosPath);
  struct stat st;
  return !n.empty() && ::stat(n.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EraseFile(std::string_view dosPath) {
  std::string n = Native(dosPath);
  return !n.empty() && ::unlink(n.c_str()) == 0;
}

bool RenameFile(std::string_view fromDosPath, std::string_view toDosPath) {
  std::string from = Native(fromDosPath), to = Native(toDosPath);
  if (from.empty() || to.empty() || faults.failRename) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool MoveFileNoReplace(std::string_view fromDosPath, std::string_view toDosPath) {
  std::string from = Native(fromDosPath), to = Native(toDosPath);
  if (from.empty() || to.empty() || faults.failRename) return false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the exclusive rename: a new link is exclusive too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  (void)::unlink(from.c_str());
  return true;
}

std::optional<std::uint64_t> FreeDiskBytes(std::string_view dosPath) {
  std::string n = Native(dosPath);
  struct statvfs vfs;
  if (n.empty() || ::statvfs(n.c_str(), &vfs) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

bool RemoveDirectoryTree(std::string_view dosPath) {
  std::string n = Native(dosPath);
  std::error_code error;
  return !n.empty() && std::filesystem::remove_all(n, error) != static_cast<std::uintmax_t>(-1);
}

bool MakeDirectory(std::string_view dosPath) {
  std::string n = Native(dosPath);
  return !n.empty() && ::mkdir(n.c_str(), 0777) == 0;
}

bool RemoveDirectory(std::string_view dosPath) {
  std::string n = Native(dosPath);
  return !n.empty() && ::rmdir(n.c_str()) == 0;
}

std::optional<std::uint64_t> FileSize(std::string_view dosPath) {
  std::string n = Native(dosPath);
  struct stat st;
  if (n.empty() || ::stat(n.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool SameFile(std::string_view dosPathA, std::string_view dosPathB) {
  std::string a = Native(dosPathA), b = Native(dosPathB);
  struct stat sa, sb;
  return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::optional<FileStamp> GetFileStamp(std::string_view dosPath) {
  std::string n = Native(dosPath);
  struct stat st;
  if (n.empty() || ::stat(n.c_str(), &st) != 0) return std::nullopt;
  std::tm tm{};
  time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  return FileStamp{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                   tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool SetFileStamp(std::string_view dosPath, const FileStamp& s) {
  std::string n = Native(dosPath);
  if (n.empty()) return false;
  std::tm tm{};
  tm.tm_year = s.year - 1900;
  tm.tm_mon = s.month - 1;
  tm.tm_mday = s.day;
  tm.tm_hour = s.hour;
  tm.tm_min = s.minute;
  tm.tm_sec = s.second;
  tm.tm_isdst = -1;
  time_t t = std::mktime(&tm);
  if (t == static_cast<time_t>(-1)) return false;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = t;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  return ::utimensat(AT_FDCWD, n.c_str(), times, 0) == 0;
}

std::vector<DirEntry> ListDirectory(std::string_view dosPattern) {
  std::vector<DirEntry> out;
  std::size_t sep = LastSeparator(dosPattern);
  std::string_view dirPart, pattern = dosPattern;
  if (sep != std::string_view::npos) {
    dirPart = dosPattern.substr(0, sep + 1);
    pattern = dosPattern.substr(sep + 1);
  } else if (dosPattern.size() >= 2 && dosPattern[1] == ':') {
    dirPart = dosPattern.substr(0, 2);
    pattern = dosPattern.substr(2);
  }
  std::string dir = dirPart.empty() ? "." : Native(dirPart);
  if (dir.empty()) return out;
  // "*.*" is every name, as on DOS, also names without a dot.
  bool all = pattern == "*.*" || pattern.empty();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    if (!all && !WildcardMatch(name, pattern)) continue;
    std::string full = dir + "/" + std::string(name);
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    out.push_back(DirEntry{std::string(name), static_cast<std::uint64_t>(st.st_size),
                           S_ISDIR(st.st_mode), name[0] == '.'});
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::optional<std::string> ReadWholeFile(std::string_view dosPath) {
  File f = OpenFile(dosPath, OpenMode::Read);
  if (!f) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    long got = f.Read(buf, sizeof buf);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    out.append(buf, static_cast<std::size_t>(got));
  }
  return out;
}

namespace {

// The file a path finally names: symbolic links followed (a relative link
// from the link's own directory), as far as they go. A link to nowhere
// names the file it would point at, which the rewrite then makes.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(4096, '\0');
    ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return path;
    to.resize(static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
  }
  return path;
}

// The process id in a rewrite temporary's name ".BASE.<pid>-<n>.tmp", or 0
// when the name is no temporary of base.
pid_t TemporaryOwner(std::string_view name, std::string_view base) {
  std::string prefix = "." + std::string(base) + ".";
  if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return 0;
  std::string_view id = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  std::size_t dash = id.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == id.size()) return 0;
  if (id.find_first_not_of("0123456789-") != std::string_view::npos ||
      id.find('-', dash + 1) != std::string_view::npos || dash > 9)
    return 0;
  return static_cast<pid_t>(ParseDecimal(id.substr(0, dash), 999'999'999).value_or(0));
}

// The process id in the name of a private file that has a name (on a file
// system without nameless files): ".qovprivate.<pid>-XXXXXX", or 0.
constexpr std::string_view kPrivatePrefix = ".qovprivate.";

pid_t PrivateOwner(std::string_view name) {
  if (!name.starts_with(kPrivatePrefix)) return 0;
  std::string_view id = name.substr(kPrivatePrefix.size());
  std::size_t dash = id.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || id.size() != dash + 7 ||
      id.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  return static_cast<pid_t>(ParseDecimal(id.substr(0, dash), 999'999'999).value_or(0));
}

// Removes the files in dir whose owner (the process id in the name, 0 for
// a name of another kind) is gone: killed before it could clean up.
void RemoveFilesOfGoneProcesses(const std::string& dir, const std::function<pid_t(std::string_view)>& owner) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    pid_t pid = owner(e->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlink((dir + e->d_name).c_str());
  }
  ::closedir(d);
}

}  // namespace

ReplaceFile::ReplaceFile(std::string_view dosPath) {
  std::optional<std::string> native = ResolvePath(dosPath);
  if (!native || native->empty()) {
    error_ = ENOENT;
    return;
  }
  target_ = FollowLinks(*native);
  std::size_t slash = target_.rfind('/');
  std::string dir = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  RemoveFilesOfGoneProcesses(dir, [&base](std::string_view name) { return TemporaryOwner(name, base); });
  std::random_device rd;
  for (int attempt = 0; attempt < 20; ++attempt) {
    temp_ = dir + "." + base + "." + std::to_string(::getpid()) + "-" +
            std::to_string(rd() % 100000) + ".tmp";
    int fd = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // The host (another user) keeps the file it owned: owner and group
      // where this process may set them (the group alone where it is a
      // member), then the mode, which a change of owner may have cut.
      struct stat st;
      if (::stat(target_.c_str(), &st) == 0) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
          int kept = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
          (void)kept;  // a group this process is no member of cannot be kept
        }
        int mode = ::fchmod(fd, st.st_mode & 07777);
        (void)mode;  // the new file of this process's own making may always be changed
      }
      file_ = File(fd, temp_, false);
      slot_ = TrackTemp(temp_);
      return;
    }
    if (errno != EEXIST) {
      error_ = errno;
      break;
    }
  }
  temp_.clear();
}

ReplaceFile::~ReplaceFile() { Abandon(); }

bool ReplaceFile::Write(std::string_view bytes) {
  if (!file_.Write(bytes)) return false;
  written_ += bytes.size();
  // Every 8 MB the disk is given what came since, without waiting for it.
  constexpr std::uint64_t kSendEvery = 8u << 20;
  if (written_ - sent_ >= kSendEvery) {
    (void)::sync_file_range(file_.fd(), static_cast<off_t>(sent_), static_cast<off_t>(written_ - sent_),
                            SYNC_FILE_RANGE_WRITE);
    sent_ = written_;
  }
  return true;
}

bool ReplaceFile::Commit() {
  if (done_ || !file_.isOpen()) return false;
  if (!file_.Sync()) {
    Abandon();
    return false;
  }
  if (!Install()) return false;
  // Make the rename itself durable.
  std::size_t slash = target_.rfind('/');
  std::string dir = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool ReplaceFile::Install() {
  if (done_ || !file_.isOpen()) return false;
  done_ = true;
  bool ok = file_.Close();
  if (ok && (faults.failRename || ::rename(temp_.c_str(), target_.c_str()) != 0)) {
    error_ = faults.failRename ? EIO : errno;
    ok = false;
  }
  UntrackTemp(slot_);
  if (!ok) {
    file_.Close();
    ::unlink(temp_.c_str());
    return false;
  }
  return true;
}

void ReplaceFile::Abandon() {
  if (done_) return;
  done_ = true;
  file_.Close();
  if (!temp_.empty()) ::unlink(temp_.c_str());
  UntrackTemp(slot_);
}

File OpenPrivateFile(std::string_view dosDir) {
  std::optional<std::string> native = ResolvePath(dosDir.empty() ? std::string_view(".") : dosDir);
  if (!native || native->empty()) {
    lastOpenError = ENOENT;
    return File();
  }
  int fd;
  while ((fd = ::open(native->c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600)) < 0 &&
         errno == EINTR)
    Interrupted();
  if (faults.noNamelessFiles) {
    if (fd >= 0) ::close(fd);
    fd = -1;
    errno = EOPNOTSUPP;
  }
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without nameless files: a name that goes at once,
    // carrying the process id, so that what a killed process left is
    // cleared by the next one.
    std::string dir = *native + "/";
    RemoveFilesOfGoneProcesses(dir, PrivateOwner);
    std::string name = dir + std::string(kPrivatePrefix) + std::to_string(::getpid()) + "-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) {
    lastOpenError = errno;
    return File();
  }
  return File(fd, *native, false);
}

namespace {

// The journal of an addition under way, beside the file: ".NAME.journal"
// holding "<device> <inode> <size>" and a line end, the size the file had
// before the addition. A writer killed in the middle of its copy leaves it
// behind; the next one, under the same lock, cuts the file back to that
// size before it appends, so that no addition is ever glued onto a torn
// one. A journal cut short by a kill (no line end) was never followed by a
// copy and counts for nothing.
std::string JournalPath(const std::string& native) {
  std::size_t slash = native.rfind('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  return native.substr(0, base) + "." + native.substr(base) + ".journal";
}

// Cuts back the tail a killed addition left (st is the file's, its size
// then the new one) and removes the journal. A journal naming a size below
// least is left over from an earlier file that had the same inode number,
// and cuts nothing. False on an error, with errno.
bool RollBackTornAddition(int fd, const std::string& journal, struct stat& st,
                          std::uint64_t least = 0) {
  int jfd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (jfd < 0) return errno == ENOENT;
  char text[96];
  ssize_t got = ::pread(jfd, text, sizeof text - 1, 0);
  ::close(jfd);
  unsigned long long device = 0, inode = 0, size = 0;
  char end = 0;
  if (got > 0) {
    text[got] = '\0';
    bool whole = std::sscanf(text, "%llu %llu %llu%c", &device, &inode, &size, &end) == 4 && end == '\n';
    if (whole && device == st.st_dev && inode == st.st_ino && size >= least &&
        size < static_cast<std::uint64_t>(st.st_size)) {
      if (::ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
      st.st_size = static_cast<off_t>(size);
    }
  }
  return ::unlink(journal.c_str()) == 0 || errno == ENOENT;
}

// Notes where the file ends before an addition. False on an error, with
// errno; nothing is left then.
bool WriteJournal(const std::string& journal, const struct stat& st) {
  int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666);
  if (fd < 0) return false;
  char text[96];
  int n = std::snprintf(text, sizeof text, "%llu %llu %llu\n", static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size));
  bool ok = SysWrite(fd, text, static_cast<std::size_t>(n)) == n;
  int error = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(journal.c_str());
    errno = error == 0 ? EIO : error;
  }
  return ok;
}

// A file that does not exist yet gets the private file itself as the whole
// first addition: it appears under its name in one step, with everything
// in it, and nothing is copied. Nothing when the name is taken (or the
// file cannot be linked): the addition is then copied.
std::optional<std::uint64_t> LinkAsNewFile(std::string_view dosPath, File& source, std::uint64_t size) {
  std::optional<std::string> native = ResolvePath(dosPath);
  if (!native || native->empty()) return std::nullopt;
  // The mode a file made with open would have.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(source.fd(), 0666 & ~mask) != 0) return std::nullopt;
  if (::linkat(source.fd(), "", AT_FDCWD, native->c_str(), AT_EMPTY_PATH) != 0) {
    if (errno == EEXIST) return std::nullopt;
    // Without the right to link by descriptor: through its /proc name.
    std::string self = "/proc/self/fd/" + std::to_string(source.fd());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, native->c_str(), AT_SYMLINK_FOLLOW) != 0)
      return std::nullopt;
  }
  // Under the lock, a journal left by an earlier file that had this inode
  // number goes; one of a writer that appended since then is honoured.
  struct stat st;
  std::uint64_t now = size;
  if (LockExclusive(source.fd()) == 0 && ::fstat(source.fd(), &st) == 0 &&
      RollBackTornAddition(source.fd(), JournalPath(*native), st, size))
    now = static_cast<std::uint64_t>(st.st_size);
  ::flock(source.fd(), LOCK_UN);
  return now;
}

}  // namespace

std::optional<std::uint64_t> AppendWholeFile(std::string_view dosPath, File& source) {
  struct stat st;
  if (!source.isOpen() || ::fstat(source.fd(), &st) != 0) {
    lastOpenError = source.isOpen() ? errno : EBADF;
    return std::nullopt;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // The write fault of the tests stands for a full disk, which the copy meets.
  if (faults.failWriteAfterBytes < 0) {
    if (std::optional<std::uint64_t> linked = LinkAsNewFile(dosPath, source, size)) return linked;
  }
  // Not opened for appending: the lock already keeps the other writers
  // out, and the kernel copies only into a file at a known offset.
  File file = OpenFile(dosPath, OpenMode::ReadWrite);
  if (!file && LastOpenError() == ENOENT) {
    std::optional<std::string> native = ResolvePath(dosPath);
    int fd = native && !native->empty()
                 ? ::open(native->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)
                 : -1;
    if (fd < 0) {
      lastOpenError = native && !native->empty() ? errno : ENOENT;
      return std::nullopt;
    }
    file = File(fd, *native, false);
  }
  if (!file) return std::nullopt;
  const std::string journal = JournalPath(file.path());
  if (LockExclusive(file.fd()) != 0 || ::fstat(file.fd(), &st) != 0 ||
      !RollBackTornAddition(file.fd(), journal, st) || !WriteJournal(journal, st)) {
    lastOpenError = errno;
    return std::nullopt;
  }
  const off_t start = st.st_size;
  off_t end = start;
  if (!CopyBytes(source.fd(), file.fd(), start, size, end)) {
    int error = errno;
    // Cut off what came of this addition, unless a writer that takes no
    // lock has put something behind it.
    if (::fstat(file.fd(), &st) == 0 && st.st_size <= end) {
      int cut = ::ftruncate(file.fd(), start);
      (void)cut;
    }
    ::unlink(journal.c_str());
    lastOpenError = error;
    return std::nullopt;
  }
  ::unlink(journal.c_str());
  if (!file.Close()) {
    lastOpenError = file.error();
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(start) + size;
}

void RemoveLiveTemporaryFiles() {
  for (int i = 0; i < kLiveTemps; ++i) {
    if (!liveUsed[i]) continue;
    ::unlink(liveTemp[i]);
    liveUsed[i] = 0;
  }
}

void SetInterruptedCallHook(void (*hook)()) { interruptedCall = hook; }

void InterruptedSystemCall() { Interrupted(); }

// A lock another process holds is waited for on the worker thread of the
// waits, so that a hang-up ends the wait however soon before it the signal
// came.
int LockExclusive(int fd, bool wait) {
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) Interrupted();
  if (rc == 0 || errno != EWOULDBLOCK || !wait) return rc;
  return static_cast<int>(WaitForBlockingCall(
      [fd]() -> long {
        int r;
        while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        return r;
      },
      &Interrupted));
}

void SetTakeBackHookForTest(std::function<void()> hook) { takeBackHook = std::move(hook); }

void SetFaultsForTest(const FileFaults& f) {
  faults = f;
  bytesWritten = 0;
}

File OpenDirectoryOf(std::string_view dosPath) {
  std::optional<std::string> native = ResolvePath(dosPath);
  if (!native || native->empty()) {
    lastOpenError = ENOENT;
    return File();
  }
  std::string target = FollowLinks(*native);
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  int fd = OpenWaiting(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    lastOpenError = errno;
    return File();
  }
  return File(fd, dir, true);
}

// What the flushing threads share with the program. The threads are not
// waited for when the program ends (a flush may still run), so they hold
// it too.
struct DiskFlushes::Shared {
  std::mutex mutex;
  std::condition_variable work;
  std::deque<std::pair<int, std::uint64_t>> queue;
  std::vector<Done> done;
  std::size_t threads = 0, idle = 0;
  bool closing = false;
  int doneEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ~Shared() {
    if (doneEvent >= 0) ::close(doneEvent);
  }
};

namespace {

constexpr std::size_t kFlushThreads = 8;

void FlushThread(std::shared_ptr<DiskFlushes::Shared> s);

}  // namespace

void DiskFlushes::Start(int fd, std::uint64_t tag) {
  if (faults.failSync) {
    done_.push_back({tag, EIO});
    return;
  }
  if (!shared_) shared_ = std::make_shared<Shared>();
  Shared& s = *shared_;
  if (s.doneEvent >= 0) {
    std::lock_guard<std::mutex> hold(s.mutex);
    bool started = s.threads > 0;
    if (s.idle == 0 && s.threads < kFlushThreads) {
      // The thread takes no signal: the handlers run on the program's own.
      sigset_t all, was;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, &was);
      try {
        std::thread(FlushThread, shared_).detach();
        ++s.threads;
        started = true;
      } catch (const std::system_error&) {
      }
      pthread_sigmask(SIG_SETMASK, &was, nullptr);
    }
    if (started) {
      s.queue.emplace_back(fd, tag);
      ++underWay_;
      s.work.notify_one();
      return;
    }
  }
  // No thread to be had: flushed at once.
  int rc;
  while ((rc = ::fsync(fd)) != 0 && errno == EINTR) Interrupted();
  done_.push_back({tag, rc == 0 ? 0 : errno});
}

namespace {

void FlushThread(std::shared_ptr<DiskFlushes::Shared> s) {
  std::unique_lock<std::mutex> hold(s->mutex);
  for (;;) {
    ++s->idle;
    s->work.wait(hold, [&s] { return !s->queue.empty() || s->closing; });
    --s->idle;
    if (s->queue.empty()) break;
    auto [fd, tag] = s->queue.front();
    s->queue.pop_front();
    hold.unlock();
    int rc;
    while ((rc = ::fsync(fd)) != 0 && errno == EINTR) {
    }
    int error = rc == 0 ? 0 : errno;
    hold.lock();
    s->done.push_back({tag, error});
    std::uint64_t one = 1;
    (void)!::write(s->doneEvent, &one, sizeof one);
  }
  --s->threads;
}

}  // namespace

void DiskFlushes::Collect(std::vector<Done>& out) {
  std::uint64_t count;
  (void)!::read(shared_->doneEvent, &count, sizeof count);
  std::lock_guard<std::mutex> hold(shared_->mutex);
  underWay_ -= shared_->done.size();
  out.insert(out.end(), shared_->done.begin(), shared_->done.end());
  shared_->done.clear();
}

std::vector<DiskFlushes::Done> DiskFlushes::Finished(bool wait) {
  std::vector<Done> out;
  out.swap(done_);
  if (underWay_ == 0) return out;
  Collect(out);
  while (wait && out.empty() && underWay_ > 0) {
    if (WaitForDescriptor(shared_->doneEvent, POLLIN, -1) == WaitResult::Woken) Interrupted();
    Collect(out);
  }
  return out;
}

DiskFlushes::~DiskFlushes() {
  while (underWay_ > 0) Finished(true);
  if (!shared_) return;
  std::lock_guard<std::mutex> hold(shared_->mutex);
  shared_->closing = true;
  shared_->work.notify_all();
}

bool PathInsideDirectory(std::string_view dosPath, const std::string& root) {
  std::optional<std::string> native = ResolvePath(dosPath);
  if (!native || native->empty()) return false;
  std::string path = *native;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (path.compare(at, end - at, "..") == 0 && end - at == 2) return false;
    at = end + 1;
  }
  if (path.back() == '/') return false;  // a directory, not a file
  if (path.front() != '/') path = "./" + path;
  auto real = [](const std::string& p) -> std::optional<std::string> {
    char* r = ::realpath(p.c_str(), nullptr);
    if (!r) return std::nullopt;
    std::string out(r);
    std::free(r);
    return out;
  };
  struct stat st;
  std::optional<std::string> where =
      ::lstat(path.c_str(), &st) == 0 ? real(path) : real(path.substr(0, path.rfind('/') + 1));
  std::optional<std::string> top = real(root);
  if (!where || !top) return false;
  if (*top == "/") return true;
  return *where == *top || where->compare(0, top->size() + 1, *top + "/") == 0;
}

}  // namespace qov::platform
