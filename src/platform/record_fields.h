// Field codecs for the binary records shared with the host: little-endian
// numbers, fixed-capacity texts and packed dates, read and written at their
// offsets in a byte buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qov::platform {

inline std::uint16_t GetU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int16_t GetI16(const std::uint8_t* p) { return static_cast<std::int16_t>(GetU16(p)); }
inline std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A fixed-capacity text: up to the first NUL, or all capacity bytes when
// there is none.
std::string GetText(const std::uint8_t* p, std::size_t capacity);
// Stores a text cut to the capacity, with a NUL after it when it is shorter;
// bytes after that NUL are left as they were.
void PutText(std::uint8_t* p, std::size_t capacity, std::string_view text);

// A date as (year - 1900) * 10000 + month * 100 + day; 0 is no date.
struct PackedDate {
  std::uint32_t value = 0;
  static PackedDate FromYmd(int year, int month, int day) {
    return {static_cast<std::uint32_t>((year - 1900) * 10000 + month * 100 + day)};
  }
  int year() const { return static_cast<int>(value / 10000) + 1900; }
  int month() const { return static_cast<int>(value / 100 % 100); }
  int day() const { return static_cast<int>(value % 100); }
  bool empty() const { return value == 0; }
};

}  // namespace qov::platform
