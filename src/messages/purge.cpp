#include "messages/purge.h"

#include <bitset>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "messages/header_record.h"
#include "messages/message_index.h"
#include "messages/text_util.h"
#include "platform/files.h"
#include "platform/record_fields.h"

namespace qov::messages {
namespace {

namespace pf = qov::platform;

constexpr std::size_t kDateAt = 4;
constexpr std::size_t kBlockRecords = 461;  // about 64 KB per read

// Erases the texts of the dropped headers that no kept header still uses.
// The text directory is listed once, so texts that do not exist cost
// nothing.
void EraseDroppedTexts(const AreaDirectories& dirs, const std::vector<std::uint16_t>& dropped,
                       const std::bitset<65536>& keptTexts) {
  std::map<std::string, std::string> existing;  // upper-case name -> name on disk
  for (const pf::DirEntry& e : pf::ListDirectory(JoinPath(dirs.textDirectory, "*.MSG")))
    if (!e.isDirectory) existing.emplace(Upper(e.name), e.name);
  for (std::uint16_t n : dropped) {
    if (keptTexts[n]) continue;
    auto it = existing.find(std::to_string(n) + ".MSG");
    if (it == existing.end()) continue;
    pf::EraseFile(JoinPath(dirs.textDirectory, it->second));
    existing.erase(it);
  }
}

}  // namespace

PurgeResult PurgeArea(const AreaDirectories& dirs, std::uint32_t purgeDate) {
  PurgeResult result;
  std::string indexPath = IndexPath(dirs.indexDirectory);
  if (!pf::FileExists(indexPath)) return result;
  result.indexFound = true;
  pf::File index = pf::OpenFile(indexPath, pf::OpenMode::Read);
  if (!index.isOpen()) return result;

  pf::ReplaceFile replacement(indexPath);
  if (!replacement.isOpen()) return result;
  std::vector<std::uint16_t> dropped;
  std::bitset<65536> keptTexts;
  std::string block(kBlockRecords * kHeaderSize, '\0');
  std::string keep;
  std::size_t pending = 0;  // bytes of a record begun in the previous block
  for (;;) {
    long got = index.Read(block.data() + pending, block.size() - pending);
    if (got < 0) return result;  // a read error: the old index stays whole
    std::size_t have = pending + static_cast<std::size_t>(got);
    std::size_t whole = have / kHeaderSize * kHeaderSize;
    keep.clear();
    for (std::size_t at = 0; at < whole; at += kHeaderSize) {
      const auto* rec = reinterpret_cast<const std::uint8_t*>(block.data() + at);
      std::uint16_t textNumber = pf::GetU16(rec);
      if (pf::GetU32(rec + kDateAt) >= purgeDate) {
        keep.append(block, at, kHeaderSize);
        keptTexts[textNumber] = true;
        ++result.kept;
      } else {
        dropped.push_back(textNumber);
        ++result.dropped;
      }
    }
    if (!keep.empty() && !replacement.Write(keep)) return result;
    // A torn record at the very end is no message and is left behind.
    if (got == 0) break;
    pending = have - whole;
    std::memmove(block.data(), block.data() + whole, pending);
  }
  index.Close();

  if (result.kept == 0) {
    replacement.Abandon();
    if (!pf::EraseFile(indexPath)) return result;
  } else if (!replacement.Commit()) {
    return result;
  }
  result.completed = true;
  EraseDroppedTexts(dirs, dropped, keptTexts);
  return result;
}

}  // namespace qov::messages
