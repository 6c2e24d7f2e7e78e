// Removing users crash-safely: the user file is copied once, record by
// record, into a temporary file beside it, leaving out the records to
// remove; the copy is flushed to disk and renamed over the old file. The
// file's lock is held from the first read to the rename, so no other
// writer's change falls between them. A kill
// at any moment leaves the old file or the new one, never a record torn,
// doubled or lost, and the cost is one pass whatever the number removed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::users {

// Decides for each whole record (its index from 0 and its 73 bytes)
// whether it stays.
using KeepRecord = std::function<bool(std::uint64_t index, const std::uint8_t* bytes)>;

enum class RewriteOutcome {
  Replaced,   // the new file is in place
  Unchanged,  // every record stayed: the file was not touched
  Failed,     // a read, write, flush or rename failed: the old file stays
};

// What Ctrl-Break, SIGHUP or SIGTERM do while the copy is made.
enum class BreakDuringRewrite {
  Abandon,  // stop, keep the old file, end the program
  Finish,   // a removal the sysop confirmed: finish it, then end the program
};

// Rewrites the user file at path with the records keep() accepts, in their
// order, as the records stand under the lock; a trailing piece shorter than a record is kept as it is. A break or
// hang-up during the copy is held until it is done; the caller says what
// happened and then calls EndIfStopped(). afterReplaced, when given, runs
// once the new file is in place, still under that hold: what must follow a
// removal (the names' quarantine) is never cut off by a break.
RewriteOutcome RewriteUserFile(std::string_view path, const KeepRecord& keep,
                               BreakDuringRewrite onBreak,
                               const std::function<void()>& afterReplaced = {});

// Ends the program when a break or hang-up came during the last rewrite.
void EndIfStopped();

// What the board does with the names of users removed from the user file
// (by the purge or the browser's kill), once they are gone: the lines to
// show the sysop after them.
using RemovalFollowUp = std::function<std::vector<std::string>(const std::vector<std::string>& names)>;

}  // namespace qov::users
