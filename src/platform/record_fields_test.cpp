/*
 * Checks the field codecs on small buffers, by their raw bytes as well as by the values read back.
 */
#include "platform/record_fields.h"

#include <gtest/gtest.h>

using namespace qov::platform;

TEST(RecordFields, FixedTexts) {
  // One byte longer than the capacity used below, so a write past the field would show in buf[5].
  std::uint8_t buf[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  PutText(buf, 5, "ab");
  EXPECT_EQ(GetText(buf, 5), "ab");
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(buf[3], 'x');  // bytes after the NUL stay as they were
  PutText(buf, 5, "abcdefgh");
  EXPECT_EQ(GetText(buf, 5), "abcde");  // full: no NUL, cut to capacity
  EXPECT_EQ(buf[5], 'x');
}

TEST(RecordFields, LittleEndianNumbers) {
  std::uint8_t buf[4];
  PutU32(buf, 0x12345678);
  EXPECT_EQ(buf[0], 0x78);
  EXPECT_EQ(buf[3], 0x12);
  EXPECT_EQ(GetU32(buf), 0x12345678u);
  PutU16(buf, 0xFFFE);
  EXPECT_EQ(GetI16(buf), -2);
}

TEST(RecordFields, PackedDate) {
  PackedDate d = PackedDate::FromYmd(1990, 5, 31);
  EXPECT_EQ(d.value, 900531u);
  EXPECT_EQ(d.year(), 1990);
  EXPECT_EQ(d.month(), 5);
  EXPECT_EQ(d.day(), 31);
  // 126 * 10000 + 12 * 100 + 22: from the year 2000 on the value has seven digits.
  EXPECT_EQ(PackedDate::FromYmd(2026, 12, 22).value, 1261222u);
  EXPECT_TRUE(PackedDate{}.empty());
}
