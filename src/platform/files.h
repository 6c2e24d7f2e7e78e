// Files, directories and date stamps, named by DOS paths.
//
// Every system call of the suite's file work passes through here, so errors
// are values (the errno and the native path they concern) and tests can make
// writes fail (see SetFaultsForTest). Nothing here prints anything.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::platform {

// A file's date stamp in local time.
struct FileStamp {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

enum class OpenMode {
  Read,             // existing file, reading only
  ReadWrite,        // existing file, reading and writing
  ReadWriteOrRead,  // reading and writing, else reading only (see readOnly())
  Create,           // create or replace (empties an existing file)
  Append,           // writes go to the end, the file is made when missing
};

// An open file. Moves, never copies; closes itself.
class File {
 public:
  File() = default;
  File(int fd, std::string nativePath, bool readOnly, bool append = false);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool isOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return isOpen(); }
  bool readOnly() const { return readOnly_; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // errno of the last failed operation on this file.
  int error() const { return error_; }

  // Reads up to n bytes: the count, 0 at the end, -1 on an error.
  long Read(void* buf, std::size_t n);
  // Reads exactly n bytes; false at a short read or an error.
  bool ReadExact(void* buf, std::size_t n);
  // Writes all n bytes (retrying short writes); false on an error. A write
  // to a file opened for appending that fails part-way is taken back.
  [[nodiscard]] bool Write(const void* buf, std::size_t n);
  [[nodiscard]] bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  bool Seek(std::uint64_t position);
  std::optional<std::uint64_t> Position();
  std::optional<std::uint64_t> Size();
  // Cuts the file at the current position.
  [[nodiscard]] bool Truncate();
  [[nodiscard]] bool Sync();
  bool Close();

 private:
  void TakeBackAppend(std::size_t written);

  int fd_ = -1;
  bool readOnly_ = false;
  bool append_ = false;
  int error_ = 0;
  std::string path_;
};

// Opens a file; check isOpen(). A failed open's errno is in LastOpenError().
File OpenFile(std::string_view dosPath, OpenMode mode);
int LastOpenError();

// True when the path names an existing regular file.
bool FileExists(std::string_view dosPath);
bool DirectoryExists(std::string_view dosPath);
bool EraseFile(std::string_view dosPath);
bool RenameFile(std::string_view fromDosPath, std::string_view toDosPath);
// Moves a file to a name in the same file system only when no file has that
// name yet: of two processes moving files to one name, one wins and the
// other gets false with errno EEXIST.
bool MoveFileNoReplace(std::string_view fromDosPath, std::string_view toDosPath);
// The bytes free for this process on the disk of a path.
std::optional<std::uint64_t> FreeDiskBytes(std::string_view dosPath);
// Removes a directory with everything in it (links are removed, never
// followed).
bool RemoveDirectoryTree(std::string_view dosPath);
bool MakeDirectory(std::string_view dosPath);
bool RemoveDirectory(std::string_view dosPath);
std::optional<std::uint64_t> FileSize(std::string_view dosPath);
// True when both paths name one existing file (also through other spellings
// or links).
bool SameFile(std::string_view dosPathA, std::string_view dosPathB);

std::optional<FileStamp> GetFileStamp(std::string_view dosPath);
[[nodiscard]] bool SetFileStamp(std::string_view dosPath, const FileStamp& stamp);

struct DirEntry {
  std::string name;
  std::uint64_t size = 0;
  bool isDirectory = false;
  bool hidden = false;  // a dot file
};

// The entries of a directory whose names match the wildcard of the path's
// last component ("C:\FILES\*.BAK", "*.*"), in name order, without "." and
// "..". Empty when the directory does not exist.
std::vector<DirEntry> ListDirectory(std::string_view dosPattern);

// The whole of a small file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view dosPath);

// Rewrites a whole file crash-safely: the new contents go to a temporary file
// in the same directory, which Commit() flushes to disk and renames over the
// old one. Until then, and after any failure, the old file stays as it was;
// an uncommitted temporary file is removed on destruction. The new file
// keeps the old one's owner, group and mode (the owner only where this
// process may give files away, as root may); a symbolic link is followed
// and its target replaced, the link kept. Temporaries of the same file that
// a killed process left behind are removed.
class ReplaceFile {
 public:
  explicit ReplaceFile(std::string_view dosPath);
  ~ReplaceFile();
  ReplaceFile(const ReplaceFile&) = delete;
  ReplaceFile& operator=(const ReplaceFile&) = delete;

  bool isOpen() const { return file_.isOpen(); }
  File& file() { return file_; }
  // Writes; a large new file is sent on its way to the disk as it grows,
  // so that Commit's flush finds most of it there already.
  [[nodiscard]] bool Write(std::string_view bytes);
  [[nodiscard]] bool Commit();
  // For a caller that has flushed the new contents itself (file().fd()):
  // puts them in the old file's place without flushing the directory, so
  // a crash may still bring back the old file. False (the old file stays,
  // the new contents are dropped) when the rename fails.
  [[nodiscard]] bool Install();
  // Drops the new contents and leaves the old file.
  void Abandon();
  int error() const { return error_ ? error_ : file_.error(); }

 private:
  std::string target_;
  std::string temp_;
  File file_;
  int error_ = 0;
  bool done_ = false;
  int slot_ = -1;
  std::uint64_t written_ = 0, sent_ = 0;  // bytes written, and sent to the disk
};

// The directory that holds the file at dosPath, open to flush its entries
// (a rename in it) to the disk; check isOpen().
File OpenDirectoryOf(std::string_view dosPath);

// Flushes of several files to the disk at once: each Start hands one to a
// few threads of their own and returns, so that the flushes of many files
// run side by side (on other CPUs where there are some) and share the
// disk's cache flushes, where one after another each waits for its own.
// Destroying it waits for the flushes under way.
class DiskFlushes {
 public:
  struct Done {
    std::uint64_t tag;
    int error;  // 0, or the flush's errno
  };

  DiskFlushes() = default;
  ~DiskFlushes();
  DiskFlushes(const DiskFlushes&) = delete;
  DiskFlushes& operator=(const DiskFlushes&) = delete;

  // Starts flushing the open descriptor fd (a file or a directory), which
  // must stay open until its flush is done; tag names it in Finished.
  void Start(int fd, std::uint64_t tag);
  // The flushes done since the last call; with wait, waits until one is
  // when none is yet and some are under way (a hang-up ends the program in
  // the wait).
  std::vector<Done> Finished(bool wait);
  std::size_t underWay() const { return underWay_; }
  // What the flushing threads share with it.
  struct Shared;

 private:
  void Collect(std::vector<Done>& out);

  std::shared_ptr<Shared> shared_;
  std::size_t underWay_ = 0;
  std::vector<Done> done_;
};

// True when the file a DOS path names lies inside the directory root (a
// native path): no ".." step in the path, and the file, or the directory it
// would be made in when it does not exist yet, is root or below it with
// every link followed.
bool PathInsideDirectory(std::string_view dosPath, const std::string& root);

// A file of this process alone, with no name, in a directory (so on the disk
// of the file it will be copied into): nothing of it is left behind however
// the program ends, unless AppendWholeFile gives it a name. Not open when it
// cannot be made.
File OpenPrivateFile(std::string_view dosDir);

// Appends the whole of source, from its start to its end, to the file at
// dosPath (made when missing) as one addition. Every such append holds an
// exclusive lock on the file while it copies, so the additions of several
// processes never mix; one that fails part-way is cut off again. A file that
// does not exist yet becomes source itself, under its name in one step (a
// private file can be named so), and nothing is copied. The file's
// new size, or empty on a failure (the errno in LastOpenError()).
std::optional<std::uint64_t> AppendWholeFile(std::string_view dosPath, File& source);

// Called when a signal interrupts a system call here, before the call is
// tried again: the console ends the program there on a hang-up.
void SetInterruptedCallHook(void (*hook)());
// Runs that hook: for the blocking calls of the layer's other files.
void InterruptedSystemCall();
// Takes an exclusive flock on an open descriptor: at once when it is free,
// else (with wait) in a wait that a hang-up or SIGTERM ends, however soon
// before the wait the signal came. 0, or -1 with errno (EWOULDBLOCK when
// another process holds it and wait is false).
int LockExclusive(int fd, bool wait = true);

// Removes the temporary files of rewrites still under way; the program is
// ending in the middle of them. Safe to call from a signal handler.
void RemoveLiveTemporaryFiles();

// Test seam: makes writes fail with ENOSPC after the given number of bytes
// (across all files), or fsync or rename fail, or stands in for a file
// system without nameless files. -1 switches a fault off.
struct FileFaults {
  long long failWriteAfterBytes = -1;
  bool failSync = false;
  bool failRename = false;
  bool noNamelessFiles = false;  // private files get a name, as on a file system without nameless ones
};
void SetFaultsForTest(const FileFaults& faults);
// Test seam: runs when a failed append is about to be taken back, the
// moment another writer may try to append; empty switches it off.
void SetTakeBackHookForTest(std::function<void()> hook);

}  // namespace qov::platform
