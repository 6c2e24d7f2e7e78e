// The writes that callers' doors and the sysop's tool make to one area at
// the same time. Every writer of an area takes the area's one lock, the
// lock of its "MESSAGE.IDX": a new message, a received mark, a header
// written back, a kill and a purge. Readers take none: every writer leaves
// the index whole at every moment.
//
// A new message takes its text number under the lock (from the one after
// the last header's on, the first that no header uses and no text file
// holds); its text is written and flushed first, then its header appended
// in one write. A crash at any moment leaves no message or a whole one: a
// text without its header is no message, is never reused by a later one
// and is cleared by the next purge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "messages/area_files.h"
#include "messages/header_record.h"
#include "messages/message_index.h"
#include "platform/file_lock.h"

namespace qov::messages {

// The area's one lock; held() tells whether it was taken.
platform::FileLock LockArea(const AreaDirectories& dirs);

enum class PostFailure { None, Lock, IndexRead, NoNumber, Text, Index };

struct PostOutcome {
  PostFailure failure = PostFailure::None;
  HeaderRecord header;     // as stored: its text number (and thread) set
  std::string failedPath;  // the file that failed
  int error = 0;           // its errno, when known
  bool posted() const { return failure == PostFailure::None; }
};

// Posts a message: the header's text number is chosen here; with ownThread
// (a new message, a copy) it is the header's thread number too, else (a
// reply) the header keeps the thread it was given. The index is made when
// the area has none.
PostOutcome PostMessage(const AreaDirectories& dirs, const HeaderRecord& header,
                        std::string_view text, bool ownThread);

// The text number a new message would take in the open index (under the
// area's lock): empty when the index cannot be read or no number is free.
std::optional<std::uint16_t> FreeTextNumber(MessageIndex& index, const AreaDirectories& dirs);

// The offset of the header with this text number (unique in an area), from
// a scan of the open index.
std::optional<std::uint64_t> FindHeaderOffset(MessageIndex& index, std::uint16_t textNumber);

// Sets received in the stored header of the message (found again by its
// text number, author, date and time, so that a purge or kill that moved it
// meanwhile cannot mark another one). False when it is gone or the index
// cannot be written.
bool MarkReceived(const AreaDirectories& dirs, const HeaderRecord& message);

// Today's date and the time of day into a new header.
void StampNow(HeaderRecord& header);

// The quoted lines of an answer: each line of the old text behind the
// marker (with the addressee's initials for a one-character marker), except
// empty lines and lines quoted before; one blank without a marker.
std::string QuoteText(std::string_view marker, std::string_view to, std::string_view oldText);

}  // namespace qov::messages
