// The 142-byte message header of an area's index "MESSAGE.IDX".
//
// A record is decoded field by field at its offsets; the raw bytes it came
// from are kept, so writing it back changes only the fields that were set
// and leaves the host's reserved bytes (and anything after a text's NUL) as
// they were.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qov::messages {

inline constexpr std::size_t kHeaderSize = 142;
// Capacity of the from, to and subject fields (the last byte is the room
// for the NUL of a 40-character text).
inline constexpr std::size_t kHeaderTextBytes = 41;
// The longest name or subject the sysop can type.
inline constexpr std::size_t kHeaderTextLength = 40;

struct HeaderRecord {
  std::uint16_t textNumber = 0;
  std::uint16_t threadNumber = 0;
  std::uint32_t date = 0;  // PackedDate
  std::uint32_t time = 0;  // seconds since midnight
  std::string from;
  std::string to;
  std::string subject;
  bool isPrivate = false;
  bool received = false;
  bool startsThread = false;
  // The bytes the record was read from (zeros for a header made from
  // scratch); carries the reserved bytes through every rewrite.
  std::array<std::uint8_t, kHeaderSize> raw{};

  // Zeroes the host's reserved bytes (a header made from scratch).
  void ClearReserved();
};

// The record as it stands now with the edits that turned before into
// after put in, field by field: what another program wrote meanwhile into
// a field the edits left alone (a caller's received mark) stays. The text
// number and the reserved bytes are now's.
HeaderRecord WithEdits(const HeaderRecord& now, const HeaderRecord& before, const HeaderRecord& after);

HeaderRecord DecodeHeader(const std::uint8_t* bytes);
std::array<std::uint8_t, kHeaderSize> EncodeHeader(const HeaderRecord& header);

}  // namespace qov::messages
