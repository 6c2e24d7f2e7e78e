// The one lock of a file that several programs write while the board runs
// (the user file, a file list, a message area's index and texts, ...).
//
// The lock is an flock on a small empty file beside the shared one, named
// after it: ".USER.HST-lock" beside "USER.HST". Because it is not the shared
// file itself, it survives a rewrite that renames a new file over the old
// one, so one lock covers every way of writing:
//
//   - a rewrite holds it from its first read of the old file until after
//     the rename of the new one;
//   - an append, or a write in place, holds it for that write; a writer that
//     opened the file before it locked checks with StillNamedBy() that the
//     path still names the file it holds, and opens it again if not.
//
// Every writer takes it; readers take none, since every writer leaves the
// file whole at every moment. A process takes one file's lock once at a
// time (a second Take of the same file in the same process waits for
// ever). The lock is given up when the FileLock goes, and by the kernel when
// the process ends however it ends, so a killed writer never leaves it held.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace qov::platform {

class FileLock {
 public:
  // Waits until the lock of the file at dosPath (which need not exist yet)
  // is free and takes it. A hang-up or SIGTERM ends the program in the wait,
  // as in any other blocking call of the file layer. Check held().
  static FileLock Take(std::string_view dosPath);
  // Takes the lock only when it is free at once.
  static FileLock TryTake(std::string_view dosPath);

  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool held() const { return fd_ >= 0; }
  explicit operator bool() const { return held(); }
  // Why the lock is not held: the errno of the call that failed
  // (EWOULDBLOCK from TryTake when another process holds it).
  int error() const { return error_; }
  // The native path of the lock file, for messages.
  const std::string& lockPath() const { return lockPath_; }
  void Release();

 private:
  static FileLock Lock(std::string_view dosPath, bool wait);

  int fd_ = -1;
  int error_ = 0;
  std::string lockPath_;
};

// The native path of the lock file of the file at dosPath; empty when the
// path is on a drive that is not mapped. Two paths that name one file (a
// symbolic link, another spelling) have one lock file.
std::string LockFilePath(std::string_view dosPath);

// True when the open file is the one that dosPath names now (the same
// device and inode): false after another writer renamed a new file over it
// or removed it.
bool StillNamedBy(const File& file, std::string_view dosPath);

}  // namespace qov::platform
