/*
 * Converts between the stored 142 bytes and a HeaderRecord, and merges edits into a record that
 * may have changed since it was read. DecodeHeader keeps a full copy of its input in raw, and
 * EncodeHeader starts from that copy and puts the fields over it, so bytes that no field covers
 * survive the round trip. WithEdits works on decoded records and keeps the raw bytes of the one it
 * starts from.
 */
#include "messages/header_record.h"

#include <algorithm>

#include "platform/record_fields.h"

namespace qov::messages {
namespace {

namespace pf = qov::platform;

// The fields follow each other without gaps: 12 + 41 = 53, 53 + 41 = 94, 94 + 41 = 135, then three
// flag bytes, and the reserved bytes are 138 to 141.
constexpr std::size_t kTextNumberAt = 0;
constexpr std::size_t kThreadNumberAt = 2;
constexpr std::size_t kDateAt = 4;
constexpr std::size_t kTimeAt = 8;
constexpr std::size_t kFromAt = 12;
constexpr std::size_t kToAt = 53;
constexpr std::size_t kSubjectAt = 94;
constexpr std::size_t kPrivateAt = 135;
constexpr std::size_t kReceivedAt = 136;
constexpr std::size_t kStartsThreadAt = 137;
constexpr std::size_t kReservedAt = 138;

}  // namespace

void HeaderRecord::ClearReserved() {
  std::fill(raw.begin() + kReservedAt, raw.end(), std::uint8_t{0});
}

// An edit is seen only as a difference between before and after, so a field changed and then set
// back counts as untouched and keeps the value in now.
HeaderRecord WithEdits(const HeaderRecord& now, const HeaderRecord& before, const HeaderRecord& after) {
  HeaderRecord out = now;
  auto take = [](auto& field, const auto& was, const auto& is) {
    if (was != is) field = is;
  };
  take(out.threadNumber, before.threadNumber, after.threadNumber);
  take(out.date, before.date, after.date);
  take(out.time, before.time, after.time);
  take(out.from, before.from, after.from);
  take(out.to, before.to, after.to);
  take(out.subject, before.subject, after.subject);
  take(out.isPrivate, before.isPrivate, after.isPrivate);
  take(out.received, before.received, after.received);
  take(out.startsThread, before.startsThread, after.startsThread);
  return out;
}

// The caller must supply kHeaderSize readable bytes, since no length is passed.
HeaderRecord DecodeHeader(const std::uint8_t* p) {
  HeaderRecord h;
  std::copy(p, p + kHeaderSize, h.raw.begin());
  h.textNumber = pf::GetU16(p + kTextNumberAt);
  h.threadNumber = pf::GetU16(p + kThreadNumberAt);
  h.date = pf::GetU32(p + kDateAt);
  h.time = pf::GetU32(p + kTimeAt);
  // A text that fills its field has no NUL; it is taken whole, so an
  // unchanged record encodes back to the same bytes.
  h.from = pf::GetText(p + kFromAt, kHeaderTextBytes);
  h.to = pf::GetText(p + kToAt, kHeaderTextBytes);
  h.subject = pf::GetText(p + kSubjectAt, kHeaderTextBytes);
  h.isPrivate = p[kPrivateAt] != 0;
  h.received = p[kReceivedAt] != 0;
  h.startsThread = p[kStartsThreadAt] != 0;
  return h;
}

std::array<std::uint8_t, kHeaderSize> EncodeHeader(const HeaderRecord& h) {
  std::array<std::uint8_t, kHeaderSize> out = h.raw;
  std::uint8_t* p = out.data();
  pf::PutU16(p + kTextNumberAt, h.textNumber);
  pf::PutU16(p + kThreadNumberAt, h.threadNumber);
  pf::PutU32(p + kDateAt, h.date);
  pf::PutU32(p + kTimeAt, h.time);
  pf::PutText(p + kFromAt, kHeaderTextBytes, h.from);
  pf::PutText(p + kToAt, kHeaderTextBytes, h.to);
  pf::PutText(p + kSubjectAt, kHeaderTextBytes, h.subject);
  // A flag keeps its stored byte while its meaning is unchanged.
  auto flag = [](std::uint8_t stored, bool value) -> std::uint8_t {
    // A stored 0xFF stays 0xFF while the flag is true and becomes 0 when it is cleared; a stored 0
    // becomes 1 when it is set.
    return (stored != 0) == value ? stored : static_cast<std::uint8_t>(value ? 1 : 0);
  };
  p[kPrivateAt] = flag(p[kPrivateAt], h.isPrivate);
  p[kReceivedAt] = flag(p[kReceivedAt], h.received);
  p[kStartsThreadAt] = flag(p[kStartsThreadAt], h.startsThread);
  return out;
}

}  // namespace qov::messages
