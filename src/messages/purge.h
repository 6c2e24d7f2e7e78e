// The date purge of one area: every header written before the purge date
// goes, with its text; the others keep their order and text numbers.
//
// The surviving headers are written to a new index that replaces the old
// one in one rename (an empty one when nothing is kept), and only then are
// texts erased, so a crash leaves either the old index (with all its texts)
// or the new one, and no header ever points at an erased text. The texts
// erased are all those no surviving header uses, so a run that was ended
// after its rename has its leftovers cleared by the next one.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/area_files.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace qov::messages {

struct PurgeResult {
  bool indexFound = false;
  bool completed = false;  // the new index (or none, when nothing was kept) is in place
  std::uint32_t kept = 0;
  std::uint32_t dropped = 0;
  // When an index was found but not purged: what failed, on which file,
  // and its errno. The old index is then untouched.
  std::string failure;
  std::string failedPath;
  int error = 0;
};

PurgeResult PurgeArea(const AreaDirectories& dirs, std::uint32_t purgeDate);

// The date purge of many areas, one after another, whose flushes to the
// disk overlap: each area's new index is written at once, and its flush,
// its rename, the flush of its directory and the erasing of its texts
// follow, in that order, while the next areas are read. Every area keeps
// the order above, so a crash leaves each one old or new. Each area holds
// its lock until it is finished. The areas are finished in the order they
// were begun, so what the run does to the files comes in the same order
// however fast the disk is. Destroying the run finishes every area.
class DatePurge {
 public:
  // Areas under way at most; Start finishes the oldest beyond it.
  static constexpr std::size_t kMostUnderWay = 16;

  explicit DatePurge(std::uint32_t purgeDate) : purgeDate_(purgeDate) {}
  ~DatePurge();
  DatePurge(const DatePurge&) = delete;
  DatePurge& operator=(const DatePurge&) = delete;

  // Begins the purge of an area, named by tag in Finished. The result when
  // the area is done with already (no index, nothing readable, a write
  // that failed), else nothing: it comes from Finished.
  std::optional<PurgeResult> Start(std::size_t tag, const AreaDirectories& dirs);
  // The areas finished since the last call, by tag; with all, every area
  // under way is finished first.
  std::vector<std::pair<std::size_t, PurgeResult>> Finished(bool all);
  std::size_t underWay() const { return areas_.size(); }

 private:
  struct Area {
    std::size_t tag = 0;
    AreaDirectories dirs;
    std::string indexPath;
    platform::FileLock lock;
    std::unique_ptr<platform::ReplaceFile> replacement;
    std::unique_ptr<std::bitset<65536>> keptTexts;
    std::vector<std::string> unusedTexts;
    platform::File directory;  // open while its flush is under way
    PurgeResult result;
  };
  void Advance(Area& area, int flushError);
  // Waits for the area's flush under way: its errno, or 0.
  int FlushOf(const Area& area);
  void FinishOldest();

  std::uint32_t purgeDate_;
  platform::DiskFlushes flushes_;
  std::vector<std::unique_ptr<Area>> areas_;
  std::vector<std::pair<std::size_t, PurgeResult>> finished_;
  std::vector<platform::DiskFlushes::Done> flushed_;  // done, not yet taken by their area
};

// The text number a text file's name stands for ("27.MSG", any case), or
// -1 for any other name ("027.MSG", "A.MSG", "70000.MSG").
int TextNumberOfName(std::string_view name);

}  // namespace qov::messages
