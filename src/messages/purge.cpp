#include "messages/purge.h"
#include "messages/posting.h"

#include <cerrno>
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

// The texts of the directory that no kept header uses: those of the
// dropped headers, and any a run ended before its clean-up left. The text
// directory is listed once, so texts that do not exist cost nothing.
std::vector<std::string> UnusedTexts(const AreaDirectories& dirs, const std::bitset<65536>& keptTexts) {
  std::vector<std::string> unused;
  for (const pf::DirEntry& e : pf::ListDirectory(JoinPath(dirs.textDirectory, "*.MSG"))) {
    int n = TextNumberOfName(e.name);
    if (!e.isDirectory && n >= 0 && !keptTexts[static_cast<std::size_t>(n)])
      unused.push_back(JoinPath(dirs.textDirectory, e.name));
  }
  return unused;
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
  DatePurge run(purgeDate);
  if (std::optional<PurgeResult> done = run.Start(0, dirs)) return *done;
  return run.Finished(true).front().second;
}

DatePurge::~DatePurge() { Finished(true); }

std::optional<PurgeResult> DatePurge::Start(std::size_t tag, const AreaDirectories& dirs) {
  while (areas_.size() >= kMostUnderWay) FinishOldest();
  auto area = std::make_unique<Area>();
  PurgeResult& result = area->result;
  area->tag = tag;
  area->dirs = dirs;
  area->indexPath = IndexPath(dirs.indexDirectory);
  const std::string& indexPath = area->indexPath;
  if (!pf::FileExists(indexPath)) return result;
  result.indexFound = true;
  // The area's lock from the first read to the last text erased: a caller's
  // post waits, and never sees its text erased or its header dropped.
  area->lock = LockArea(dirs);
  if (!area->lock) return Failed(result, "cannot be locked", area->lock.lockPath(), area->lock.error());
  pf::File index = pf::OpenFile(indexPath, pf::OpenMode::Read);
  if (!index.isOpen()) return Failed(result, "cannot be read", indexPath, pf::LastOpenError());

  area->replacement = std::make_unique<pf::ReplaceFile>(indexPath);
  pf::ReplaceFile& replacement = *area->replacement;
  if (!replacement.isOpen())
    return Failed(result, "cannot be rewritten", indexPath, replacement.error());
  area->keptTexts = std::make_unique<std::bitset<65536>>();
  std::bitset<65536>& keptTexts = *area->keptTexts;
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
      if (pf::GetU32(rec + kDateAt) >= purgeDate_) {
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
  flushes_.Start(replacement.file().fd(), reinterpret_cast<std::uintptr_t>(area.get()));
  areas_.push_back(std::move(area));
  return std::nullopt;
}

// The next step of an area whose flush is done: after the new index's, its
// rename; after the directory's, the erasing of the texts.
void DatePurge::Advance(Area& area, int flushError) {
  PurgeResult& result = area.result;
  if (!area.directory.isOpen()) {
    if (flushError != 0) {
      area.replacement->Abandon();
      result = Failed(result, "cannot be rewritten", area.indexPath, flushError);
      return;
    }
    if (!area.replacement->Install()) {
      result = Failed(result, "cannot be rewritten", area.indexPath, area.replacement->error());
      return;
    }
    result.completed = true;
    area.unusedTexts = UnusedTexts(area.dirs, *area.keptTexts);
    // A text may go only once the rename that dropped its header is on the
    // disk; with none to erase, a crash that brings back the old index
    // loses nothing.
    if (!area.unusedTexts.empty()) {
      area.directory = pf::OpenDirectoryOf(area.indexPath);
      if (area.directory.isOpen()) {
        flushes_.Start(area.directory.fd(), reinterpret_cast<std::uintptr_t>(&area));
        return;
      }
      area.unusedTexts.clear();  // erased by the next purge
    }
  } else {
    area.directory.Close();
    // A directory that could not be flushed keeps its texts (and an empty
    // index that tells the next purge to clear them).
    if (flushError != 0) return;
  }
  // A text that cannot be erased is tried again by the next purge.
  for (const std::string& text : area.unusedTexts) (void)pf::EraseFile(text);
  // An empty index is an area without messages either way; the browser
  // erases it when it leaves the area.
  if (result.kept == 0) (void)pf::EraseFile(area.indexPath);
}

int DatePurge::FlushOf(const Area& area) {
  const auto key = reinterpret_cast<std::uintptr_t>(&area);
  for (;;) {
    for (auto it = flushed_.begin(); it != flushed_.end(); ++it) {
      if (it->tag != key) continue;
      int error = it->error;
      flushed_.erase(it);
      return error;
    }
    if (flushes_.underWay() == 0) return EIO;  // never started: cannot be
    std::vector<pf::DiskFlushes::Done> done = flushes_.Finished(true);
    flushed_.insert(flushed_.end(), done.begin(), done.end());
  }
}

void DatePurge::FinishOldest() {
  Area& area = *areas_.front();
  do {
    Advance(area, FlushOf(area));
  } while (area.directory.isOpen());  // its directory's flush is under way
  finished_.emplace_back(area.tag, std::move(area.result));
  areas_.erase(areas_.begin());
}

std::vector<std::pair<std::size_t, PurgeResult>> DatePurge::Finished(bool all) {
  while (all && !areas_.empty()) FinishOldest();
  std::vector<std::pair<std::size_t, PurgeResult>> out;
  out.swap(finished_);
  return out;
}

}  // namespace qov::messages
