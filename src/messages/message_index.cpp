#include "messages/message_index.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/record_fields.h"

namespace qov::messages {

namespace pf = qov::platform;

std::string IndexPath(std::string_view indexDirectory) {
  return pf::WithTrailingBackslash(indexDirectory) + "MESSAGE.IDX";
}

bool MessageIndex::Open(std::string_view indexDirectory) {
  Close();
  path_ = IndexPath(indexDirectory);
  if (!pf::FileExists(path_)) return false;
  file_ = pf::OpenFile(path_, pf::OpenMode::ReadWriteOrRead);
  return file_.isOpen();
}

bool MessageIndex::Create(std::string_view indexDirectory) {
  Close();
  path_ = IndexPath(indexDirectory);
  file_ = pf::OpenFile(path_, pf::OpenMode::Create);
  return file_.isOpen();
}

void MessageIndex::Close() { file_.Close(); }

bool MessageIndex::Refresh() {
  if (file_.isOpen() && pf::StillNamedBy(file_, path_)) return true;
  if (path_.empty() || !pf::FileExists(path_)) return false;
  file_ = pf::OpenFile(path_, pf::OpenMode::ReadWriteOrRead);
  return file_.isOpen();
}

std::uint32_t MessageIndex::Count() {
  if (!file_.isOpen()) return 0;
  std::optional<std::uint64_t> size = file_.Size();
  return size ? static_cast<std::uint32_t>(*size / kHeaderSize) : 0;
}

std::optional<HeaderRecord> MessageIndex::ReadAt(std::uint64_t offset) {
  std::uint8_t bytes[kHeaderSize];
  if (!file_.isOpen() || !file_.Seek(offset) || !file_.ReadExact(bytes, sizeof bytes))
    return std::nullopt;
  return DecodeHeader(bytes);
}

bool MessageIndex::Failed(int error) {
  error_ = error;
  return false;
}

bool MessageIndex::WriteAt(std::uint64_t offset, const HeaderRecord& header) {
  if (!file_.isOpen() || file_.readOnly()) return Failed(EACCES);
  auto bytes = EncodeHeader(header);
  return (file_.Seek(offset) && file_.Write(bytes.data(), bytes.size())) || Failed(file_.error());
}

bool MessageIndex::AppendHeader(const HeaderRecord& header) {
  // A torn piece at the end is no record; the new header takes its place so
  // that it stays on a record boundary.
  std::uint64_t at = static_cast<std::uint64_t>(Count()) * kHeaderSize;
  if (!WriteAt(at, header)) {
    // A header written in part (a full disk) is taken back; should that
    // fail too, the piece is no record and the next header replaces it.
    if (!file_.readOnly()) (void)(file_.Seek(at) && file_.Truncate());
    return false;
  }
  // What lay behind a torn piece is no record either: cutting it is tidying,
  // and the new header is in place whether or not that works.
  std::optional<std::uint64_t> size = file_.Size();
  if (size && *size > at + kHeaderSize) (void)(file_.Seek(at + kHeaderSize) && file_.Truncate());
  return true;
}

bool MessageIndex::RemoveIndexSlot(std::uint64_t offset) {
  if (!file_.isOpen() || file_.readOnly()) return Failed(EACCES);
  std::optional<std::uint64_t> size = file_.Size();
  if (!size || offset + kHeaderSize > *size) return Failed(file_.error());
  std::string rest(*size - offset - kHeaderSize, '\0');
  std::string head(offset, '\0');
  if (!file_.Seek(0) || !file_.ReadExact(head.data(), head.size())) return Failed(file_.error());
  if (!file_.Seek(offset + kHeaderSize) || !file_.ReadExact(rest.data(), rest.size()))
    return Failed(file_.error());
  pf::ReplaceFile replacement(path_);
  if (!replacement.isOpen() || !replacement.Write(head) || !replacement.Write(rest) ||
      !replacement.Commit())
    return Failed(replacement.error());
  // The handle still names the old file; reopen the new one.
  file_ = pf::OpenFile(path_, pf::OpenMode::ReadWriteOrRead);
  return file_.isOpen();
}

bool MessageIndex::Empty() {
  if (!file_.isOpen() || file_.readOnly()) return Failed(EACCES);
  return (file_.Seek(0) && file_.Truncate()) || Failed(file_.error());
}

std::optional<std::bitset<65536>> MessageIndex::UsedTextNumbers() {
  constexpr std::uint32_t kBlockRecords = 461;  // about 64 KB per read
  std::bitset<65536> used;
  std::vector<std::uint8_t> block(kBlockRecords * kHeaderSize);
  std::uint32_t count = Count();
  for (std::uint32_t k = 0; k < count;) {
    std::uint32_t n = std::min(count - k, kBlockRecords);
    if (!file_.Seek(static_cast<std::uint64_t>(k) * kHeaderSize) ||
        !file_.ReadExact(block.data(), static_cast<std::size_t>(n) * kHeaderSize)) {
      error_ = file_.error();
      return std::nullopt;
    }
    for (std::uint32_t i = 0; i < n; ++i) used[pf::GetU16(block.data() + i * kHeaderSize)] = true;
    k += n;
  }
  return used;
}

std::uint16_t MessageIndex::NextTextNumber() {
  std::uint32_t count = Count();
  if (count == 0) return 1;
  std::optional<HeaderRecord> last =
      ReadAt(static_cast<std::uint64_t>(count - 1) * kHeaderSize);
  if (!last) return 1;
  return static_cast<std::uint16_t>(last->textNumber + 1);
}

}  // namespace qov::messages
