// Every change of USER.HST while the board runs: a new caller's record, a
// caller's last call, a level the message tool raises, the user tool's
// edits. Each takes the file's one lock (platform/file_lock.h), the same one
// the user tool's removals hold from their first read to their rename, and
// reads the record it changes again under it, so no change of another
// program is lost or written over. Readers take no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "users/user_record.h"

namespace qov::users {

enum class AddOutcome {
  Added,
  NameTaken,  // the record's name already reaches a record
  Failed,     // the lock, the open or the write failed (errno in LastWriteError())
};

// Appends a new caller's record in one write at a record boundary, unless
// its name reaches a record already there (UserFile::FindCaller): two
// callers signing up one name at once cannot both have it. A file made
// here is readable by its owner only: it holds the passwords.
AddOutcome AddUser(std::string_view path, const UserRecord& record);

enum class UpdateOutcome {
  Written,
  Unchanged,  // nothing to write
  NotFound,   // no record is the one meant (removed meanwhile)
  Failed,     // the lock, the open or the write failed (errno in LastWriteError())
};

// The caller's own record, the one his name reaches, changed by change()
// and written back in place.
UpdateOutcome UpdateCaller(std::string_view path, std::string_view name,
                           const std::function<void(UserRecord&)>& change);

// True when the record's bytes are those of the user shown earlier: the
// same name and password as stored (the front door and the message tool
// change neither).
bool SameUser(const std::uint8_t* bytes, const UserRecord& shown);

// The sysop's edits of a record shown earlier, written back: the record is
// found again (at index near, else the first that is SameUser), read again
// and only the fields that differ between shown and edited are put in, so
// what another program wrote meanwhile stays. Nothing is written when the
// sysop changed nothing. at tells where the record stands now.
UpdateOutcome WriteBackEdits(std::string_view path, const UserRecord& shown,
                             const UserRecord& edited, std::uint64_t near,
                             std::uint64_t* at = nullptr);

// errno of the last failed change here.
int LastWriteError();

}  // namespace qov::users
