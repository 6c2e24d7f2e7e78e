/*
 * Posts messages into an area and marks stored ones received. Each of these two changes takes the
 * area lock first and then opens an index of its own, so it works on what is on the disk and not
 * on a caller's earlier view. PostMessage hands back one PostOutcome: on success with the numbered
 * header, on failure through Fail with the step, the file and the error. The small helpers below
 * it stamp a header and build the quoted text of an answer before posting.
 */
#include "messages/posting.h"

#include <bitset>
#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "platform/record_fields.h"
#include "platform/system.h"
#include "platform/text_lines.h"

namespace qov::messages {

namespace pf = qov::platform;

namespace {

// The marker comes on top of this: a line of 75 characters behind "JS> " comes to 79.
constexpr std::size_t kQuoteLine = 75;

PostOutcome Fail(PostOutcome out, PostFailure why, std::string path, int error) {
  out.failure = why;
  out.failedPath = std::move(path);
  out.error = error;
  return out;
}

// The text, flushed to the disk before any header may name it.
bool WriteText(const std::string& path, std::string_view bytes) {
  pf::File f = pf::OpenFile(path, pf::OpenMode::Create);
  return f.isOpen() && f.Write(bytes) && f.Sync() && f.Close();
}

}  // namespace

pf::FileLock LockArea(const AreaDirectories& dirs) {
  return pf::FileLock::Take(IndexPath(dirs.indexDirectory));
}

std::optional<std::uint16_t> FreeTextNumber(MessageIndex& index, const AreaDirectories& dirs) {
  std::optional<std::bitset<65536>> used = index.UsedTextNumbers();
  if (!used) return std::nullopt;
  // From the one after the last header's on, so that a counter that wrapped
  // never gives a message another one's text.
  std::uint16_t n = index.NextTextNumber();
  // The 16-bit n wraps from 65535 to 0 by itself, so from 65534 the search goes 65534, 65535, 0,
  // 1. The count of tries is what ends it, after each of the 65536 numbers was tested once.
  for (std::size_t tries = 0; tries < used->size(); ++tries, ++n)
    if (!(*used)[n] && !pf::FileExists(TextFilePath(dirs, n))) return n;
  return std::nullopt;
}

std::optional<std::uint64_t> FindHeaderOffset(MessageIndex& index, std::uint16_t textNumber) {
  std::uint32_t count = index.Count();
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint64_t at = static_cast<std::uint64_t>(k) * kHeaderSize;
    std::optional<HeaderRecord> h = index.ReadAt(at);
    // A header that cannot be read ends the scan with the same empty result as a number that is
    // not there.
    if (!h) return std::nullopt;
    if (h->textNumber == textNumber) return at;
  }
  return std::nullopt;
}

PostOutcome PostMessage(const AreaDirectories& dirs, const HeaderRecord& header,
                        std::string_view text, bool ownThread) {
  PostOutcome out;
  out.header = header;
  std::string indexPath = IndexPath(dirs.indexDirectory);
  pf::FileLock lock = LockArea(dirs);
  if (!lock) return Fail(out, PostFailure::Lock, lock.lockPath(), lock.error());
  MessageIndex index;
  if (!index.Open(dirs.indexDirectory)) {
    // Under the lock nobody else makes it meanwhile; an index that is
    // there but cannot be opened is never replaced.
    if (pf::FileExists(indexPath) || !index.Create(dirs.indexDirectory))
      return Fail(out, PostFailure::Index, indexPath, pf::LastOpenError());
  }
  if (index.readOnly()) return Fail(out, PostFailure::Index, indexPath, EACCES);
  // FreeTextNumber gives the same empty result for an unreadable index and for no free number;
  // this test first lets the two be told apart.
  if (!index.UsedTextNumbers()) return Fail(out, PostFailure::IndexRead, indexPath, index.error());
  std::optional<std::uint16_t> number = FreeTextNumber(index, dirs);
  if (!number) return Fail(out, PostFailure::NoNumber, indexPath, 0);
  HeaderRecord& h = out.header;
  h.textNumber = *number;
  // Must follow the choice of the number: a thread of its own is named by the text number just
  // taken.
  if (ownThread) h.threadNumber = h.textNumber;
  std::string textPath = TextFilePath(dirs, h.textNumber);
  if (!WriteText(textPath, text)) {
    // Taken before the erase, which may set errno anew.
    int error = errno;
    (void)pf::EraseFile(textPath);  // what was written of it, if anything
    return Fail(out, PostFailure::Text, textPath, error);
  }
  if (!index.AppendHeader(h)) {
    (void)pf::EraseFile(textPath);  // no header uses it
    return Fail(out, PostFailure::Index, indexPath, index.error());
  }
  return out;
}

bool MarkReceived(const AreaDirectories& dirs, const HeaderRecord& message) {
  pf::FileLock lock = LockArea(dirs);
  if (!lock) return false;
  MessageIndex index;
  if (!index.Open(dirs.indexDirectory) || index.readOnly()) return false;
  std::optional<std::uint64_t> at = FindHeaderOffset(index, message.textNumber);
  if (!at) return false;
  std::optional<HeaderRecord> stored = index.ReadAt(*at);
  if (!stored || stored->from != message.from || stored->date != message.date ||
      stored->time != message.time)
    return false;
  if (stored->received) return true;
  stored->received = true;
  // The record written back is the one just read under the lock, so changes others made to its
  // remaining fields are kept.
  return index.WriteAt(*at, *stored);
}

void StampNow(HeaderRecord& h) {
  pf::Date today = pf::Today();
  pf::TimeOfDay now = pf::Now();
  h.date = pf::PackedDate::FromYmd(today.year, today.month, today.day).value;
  // Seconds since midnight: 13:05:09 gives 46800 + 300 + 9 = 47109.
  h.time = static_cast<std::uint32_t>(now.hour * 3600 + now.minute * 60 + now.second);
}

std::string QuoteText(std::string_view marker, std::string_view to, std::string_view oldText) {
  if (marker.empty()) return " ";
  std::string prefix(marker);
  if (marker.size() == 1 && !to.empty()) {
    std::size_t blank = to.find(' ');
    // The second initial follows the first blank; without one, or with nothing behind it, the
    // first letter is doubled. With the marker ">", "JOHN SMITH" gives "JS>" and "ALL" gives
    // "AA>".
    char second = blank != std::string_view::npos && blank + 1 < to.size() ? to[blank + 1] : to[0];
    prefix = std::string{to[0], second} + prefix;
  }
  std::string out;
  for (const std::string& line : pf::SplitLines(oldText, kQuoteLine)) {
    // Two initials put a one-character ">" at index 2, which is where an earlier quote is
    // recognized. When no line is left, the result is an empty string, not the single blank.
    if (line.empty() || (line.size() >= 3 && line[2] == '>')) continue;
    out += prefix + " " + line + "\r\n";
  }
  return out;
}

}  // namespace qov::messages
