#include "messages/purge.h"
#include "messages/posting.h"

#include <bitset>
#include <cstring>
#include <string>

#include "messages/header_record.h"
#include "messages/message_index.h"
#include "platform/decimal.h"
#include "platform/files.h"
#include "platform/record_fields.h"

namespace qov::messages {
namespace {

namespace pf = qov::platform;

constexpr std::size_t kDateAt = 4;
constexpr std::size_t kBlockRecords = 461;  // about 64 KB per read

// Erases every text of the directory that no kept header uses: those of
// the dropped headers, and any a run ended before its clean-up left. The
// text directory is listed once, so texts that do not exist cost nothing.
void EraseUnusedTexts(const AreaDirectories& dirs, const std::bitset<65536>& keptTexts) {
  for (const pf::DirEntry& e : pf::ListDirectory(JoinPath(dirs.textDirectory, "*.MSG"))) {
    int n = TextNumberOfName(e.name);
    // A text that cannot be erased is tried again by the next purge.
    if (!e.isDirectory && n >= 0 && !keptTexts[static_cast<std::size_t>(n)])
      (void)pf::EraseFile(JoinPath(dirs.textDirectory, e.name));
  }
}

PurgeResult Failed(PurgeResult result, std::string what, const std::string& path, int error) {
  result.failure = std::move(what);
  result.failedPath = path;
  result.error = error;
  return result;
}

}  // namespace

int TextNumberOfName(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > 5 || name.size() != dot + 4) return -1;
  std::string_view ext = name.substr(dot + 1);
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (upper(ext[0]) != 'M' || upper(ext[1]) != 'S' || upper(ext[2]) != 'G') return -1;
  if (name[0] == '0' && dot > 1) return -1;  // texts are named without leading zeros
  std::optional<std::uint64_t> n = pf::ParseDecimal(name.substr(0, dot), 65535);
  return n ? static_cast<int>(*n) : -1;
}

PurgeResult PurgeArea(const AreaDirectories& dirs, std::uint32_t purgeDate) {
  PurgeResult result;
  std::string indexPath = IndexPath(dirs.indexDirectory);
  if (!pf::FileExists(indexPath)) return result;
  result.indexFound = true;
  // The area's lock from the first read to the last text erased: a caller's
  // post waits, and never sees its text erased or its header dropped.
  pf::FileLock lock = LockArea(dirs);
  if (!lock) return Failed(result, "cannot be locked", lock.lockPath(), lock.error());
  pf::File index = pf::OpenFile(indexPath, pf::OpenMode::Read);
  if (!index.isOpen()) return Failed(result, "cannot be read", indexPath, pf::LastOpenError());

  pf::ReplaceFile replacement(indexPath);
  if (!replacement.isOpen())
    return Failed(result, "cannot be rewritten", indexPath, replacement.error());
  std::bitset<65536> keptTexts;
  std::string block(kBlockRecords * kHeaderSize, '\0');
  std::string keep;
  std::size_t pending = 0;  // bytes of a record begun in the previous block
  for (;;) {
    long got = index.Read(block.data() + pending, block.size() - pending);
    // A read error: the old index stays whole.
    if (got < 0) return Failed(result, "cannot be read", indexPath, index.error());
    std::size_t have = pending + static_cast<std::size_t>(got);
    std::size_t whole = have / kHeaderSize * kHeaderSize;
    keep.clear();
    for (std::size_t at = 0; at < whole; at += kHeaderSize) {
      const auto* rec = reinterpret_cast<const std::uint8_t*>(block.data() + at);
      if (pf::GetU32(rec + kDateAt) >= purgeDate) {
        keep.append(block, at, kHeaderSize);
        keptTexts[pf::GetU16(rec)] = true;
        ++result.kept;
      } else {
        ++result.dropped;
      }
    }
    if (!keep.empty() && !replacement.Write(keep))
      return Failed(result, "cannot be rewritten", indexPath, replacement.error());
    // A torn record at the very end is no message and is left behind.
    if (got == 0) break;
    pending = have - whole;
    std::memmove(block.data(), block.data() + whole, pending);
  }
  index.Close();

  // Nothing kept: an empty index takes the old one's place first, so a run
  // ended before the texts are gone still leaves an index whose next purge
  // clears them.
  if (!replacement.Commit())
    return Failed(result, "cannot be rewritten", indexPath, replacement.error());
  result.completed = true;
  EraseUnusedTexts(dirs, keptTexts);
  // An empty index is an area without messages either way; the browser
  // erases it when it leaves the area.
  if (result.kept == 0) (void)pf::EraseFile(indexPath);
  return result;
}

}  // namespace qov::messages
