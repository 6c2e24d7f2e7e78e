/*
 * Adds and changes user records in place, holding the file's lock from the read to the write.
 * AddUser appends; UpdateCaller and WriteBackEdits open the file through OpenLocked, find the
 * record and write it back with RewriteLast, which relies on the file position still being just
 * behind that record. Nothing may move the position between the two steps. Failures leave an error
 * number in the shared lastError, which a success does not clear, so it has a meaning only after a
 * Failed outcome.
 */
#include "users/user_file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos_path.h"
#include "platform/file_lock.h"

namespace qov::users {
namespace {

// 41 + 17 = 58: name and password adjoin at the front of a record, so one comparison covers both.
constexpr std::size_t kPasswordEnd = kNameSize + kPasswordSize;

int lastError = 0;

// An error of 0 becomes EIO, as when RewriteLast refuses a position less than one record into the
// file.
UpdateOutcome Failed(int error) {
  lastError = error ? error : EIO;
  return UpdateOutcome::Failed;
}

// The user file opened under its lock, so it is the file the path names.
struct LockedFile {
  // Declared before file so that it is destroyed after it: the file is closed while the lock is
  // still held.
  platform::FileLock lock;
  std::optional<UserFile> file;
};

LockedFile OpenLocked(std::string_view path) {
  LockedFile locked{platform::FileLock::Take(path), std::nullopt};
  if (!locked.lock) {
    lastError = locked.lock.error();
    return locked;
  }
  // Opened only after the lock is taken: a removal renames a new file over the path, and an
  // earlier handle could belong to the replaced one.
  locked.file = UserFile::Open(path, true);
  if (!locked.file) {
    lastError = platform::LastOpenError();
  } else if (locked.file->readOnly()) {
    // The open falls back to reading only; for a change that is a failure, so callers need to test
    // only file.
    lastError = EACCES;
    locked.file.reset();
  }
  return locked;
}

// A field of edited that the sysop changed from shown goes into current.
template <typename T>
void TakeChange(T& current, const T& shown, const T& edited) {
  // With level 10 shown and 15 on disk by now, an edit to 20 stores 20, while a level left at 10
  // keeps the 15.
  if (!(shown == edited)) current = edited;
}

// The result keeps current's raw bytes, so bytes no field covers go back as they are on disk now.
UserRecord WithChanges(UserRecord current, const UserRecord& shown, const UserRecord& edited) {
  TakeChange(current.name, shown.name, edited.name);
  TakeChange(current.password, shown.password, edited.password);
  TakeChange(current.validationLevel, shown.validationLevel, edited.validationLevel);
  TakeChange(current.ansi, shown.ansi, edited.ansi);
  TakeChange(current.hotKeys, shown.hotKeys, edited.hotKeys);
  TakeChange(current.lastCallDate.value, shown.lastCallDate.value, edited.lastCallDate.value);
  TakeChange(current.expert, shown.expert, edited.expert);
  TakeChange(current.editor, shown.editor, edited.editor);
  return current;
}

bool SameFields(const UserRecord& a, const UserRecord& b) {
  std::uint8_t x[kUserRecordSize], y[kUserRecordSize];
  EncodeUserRecord(a, x);
  EncodeUserRecord(b, y);
  return std::memcmp(x, y, kUserRecordSize) == 0;
}

// A user file made here holds the passwords: it is readable by its owner
// only from the moment it exists (a board that wants more sets it itself).
// Not open when the file is there already.
platform::File CreateOwnerOnly(std::string_view path) {
  std::optional<std::string> native = platform::ResolvePath(path);
  if (!native || native->empty()) return {};
  // O_EXCL makes the existence check and the creation one step, and the mode applies at creation,
  // so no later chmod is needed.
  int fd = ::open(native->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  return platform::File(fd, *native, false, true);
}

}  // namespace

int LastWriteError() { return lastError; }

AddOutcome AddUser(std::string_view path, const UserRecord& record) {
  platform::FileLock lock = platform::FileLock::Take(path);
  if (!lock) {
    lastError = lock.error();
    return AddOutcome::Failed;
  }
  if (std::optional<UserFile> old = UserFile::Open(path, false)) {
    // A looser match refuses the name too: JOHN SMITH is taken when JOHN Q SMITH is stored.
    if (old->FindCaller(record.name)) return AddOutcome::NameTaken;
  }
  // Exclusive creation is tried first; a file already there is opened by the second call and keeps
  // its mode.
  platform::File f = CreateOwnerOnly(path);
  if (!f) f = platform::OpenFile(path, platform::OpenMode::Append);
  if (!f) {
    lastError = platform::LastOpenError();
    return AddOutcome::Failed;
  }
  // The size sets the zero padding: at 150 bytes, 69 zeros move the start to 219 = 3 * 73; at 146
  // the outer remainder gives 0, not 73.
  std::optional<std::uint64_t> size = f.Size();
  if (!size) {
    lastError = f.error();
    return AddOutcome::Failed;
  }
  // A torn piece at the end (a host that died writing) is no record: the
  // new one starts at the next record boundary.
  std::string bytes((kUserRecordSize - *size % kUserRecordSize) % kUserRecordSize, '\0');
  std::uint8_t raw[kUserRecordSize];
  EncodeUserRecord(record, raw);
  bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
  if (!f.Write(bytes)) {
    lastError = f.error();
    return AddOutcome::Failed;
  }
  return AddOutcome::Added;
}

UpdateOutcome UpdateCaller(std::string_view path, std::string_view name,
                           const std::function<void(UserRecord&)>& change) {
  LockedFile locked = OpenLocked(path);
  if (!locked.file) return Failed(lastError);
  std::optional<UserRecord> found = locked.file->FindCaller(name);
  if (!found) return UpdateOutcome::NotFound;
  UserRecord changed = *found;
  // Runs on a copy with the lock held, so other writers wait until it returns.
  change(changed);
  if (SameFields(changed, *found)) return UpdateOutcome::Unchanged;
  if (!locked.file->RewriteLast(changed)) return Failed(locked.file->file().error());
  return UpdateOutcome::Written;
}

bool SameUser(const std::uint8_t* bytes, const UserRecord& shown) {
  return std::memcmp(bytes, shown.raw.data(), kPasswordEnd) == 0;
}

UpdateOutcome WriteBackEdits(std::string_view path, const UserRecord& shown,
                             const UserRecord& edited, std::uint64_t near, std::uint64_t* at) {
  // Returns before the lock is taken, and leaves *at unset.
  if (SameFields(shown, edited)) return UpdateOutcome::Unchanged;
  LockedFile locked = OpenLocked(path);
  if (!locked.file) return Failed(lastError);
  UserFile& file = *locked.file;
  UserRecord current;
  // The old index is tried first to spare a scan. If a removal moved the record, SameUser fails
  // here and the whole file is searched.
  bool found = file.SeekRecord(near) && file.Next(current) && SameUser(current.raw.data(), shown);
  if (!found) {
    std::optional<UserRecord> moved =
        file.FindRecord([&](const std::uint8_t* bytes) { return SameUser(bytes, shown); });
    if (!moved) return UpdateOutcome::NotFound;
    current = *moved;
  }
  // Must come before the write's outcome is known, so *at is set even when the write fails;
  // LastIndex only reads the position and does not disturb RewriteLast.
  if (at) *at = file.LastIndex().value_or(near);
  if (!file.RewriteLast(WithChanges(current, shown, edited))) return Failed(file.file().error());
  return UpdateOutcome::Written;
}

}  // namespace qov::users
