/*
 * Checks the header layout byte by byte against literal offsets, so a shifted constant in the code
 * shows up here. Most cases start from Sample, decode it, change something and compare the encoded
 * bytes or the fields. The last case plays two writers who both started from the same record.
 */
#include "messages/header_record.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qov::messages;

namespace {

// The fill gives each byte its own value, and those not overwritten below are non-zero (byte 138
// holds 0x2A), so a lost byte after a text's NUL or in the reserved area is noticed.
std::array<std::uint8_t, kHeaderSize> Sample() {
  std::array<std::uint8_t, kHeaderSize> b{};
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0xA0 + i);
  b[0] = 27; b[1] = 0;             // text 27
  // Two different bytes show the order: low byte first gives 0x0201, the reverse would give
  // 0x0102.
  b[2] = 0x01; b[3] = 0x02;        // thread 0x0201
  b[4] = 0x35; b[5] = 0x96; b[6] = 0x0D; b[7] = 0;  // 890421
  b[8] = 0x10; b[9] = 0x0E; b[10] = 0; b[11] = 0;   // 3600
  // The lengths count the NUL: ten characters and one more make 11.
  std::memcpy(&b[12], "JOHN SMITH", 11);
  std::memcpy(&b[53], "ALL", 4);
  std::memcpy(&b[94], "Hello there", 12);
  b[135] = 1; b[136] = 0; b[137] = 1;
  return b;
}

}  // namespace

TEST(HeaderRecord, DecodesEveryFieldAtItsOffset) {
  auto bytes = Sample();
  HeaderRecord h = DecodeHeader(bytes.data());
  EXPECT_EQ(h.textNumber, 27);
  EXPECT_EQ(h.threadNumber, 0x0201);
  EXPECT_EQ(h.date, 890421u);
  EXPECT_EQ(h.time, 3600u);
  EXPECT_EQ(h.from, "JOHN SMITH");
  EXPECT_EQ(h.to, "ALL");
  EXPECT_EQ(h.subject, "Hello there");
  EXPECT_TRUE(h.isPrivate);
  EXPECT_FALSE(h.received);
  EXPECT_TRUE(h.startsThread);
}

TEST(HeaderRecord, UnchangedRecordEncodesToTheSameBytes) {
  auto bytes = Sample();
  EXPECT_EQ(EncodeHeader(DecodeHeader(bytes.data())), bytes);
}

TEST(HeaderRecord, ChangesTouchOnlyTheirFieldsAndKeepReserved) {
  auto bytes = Sample();
  HeaderRecord h = DecodeHeader(bytes.data());
  h.received = true;
  h.to = "MARY JONES";
  auto out = EncodeHeader(h);
  EXPECT_EQ(out[136], 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&out[53])), "MARY JONES");
  // The reserved bytes, those before the to field and those between it and the received flag must
  // still be the sample's.
  for (std::size_t i = 138; i < 142; ++i) EXPECT_EQ(out[i], bytes[i]) << i;
  for (std::size_t i = 0; i < 53; ++i) EXPECT_EQ(out[i], bytes[i]) << i;
  for (std::size_t i = 94; i < 136; ++i) EXPECT_EQ(out[i], bytes[i]) << i;
}

TEST(HeaderRecord, UnterminatedTextsStayInsideTheirField) {
  std::array<std::uint8_t, kHeaderSize> b{};
  // All 41 bytes are filled, so reading on to a NUL would run from byte 52 into the next field at
  // 53.
  std::memset(&b[12], 'F', 41);
  std::memset(&b[53], 'T', 41);
  std::memset(&b[94], 'S', 41);
  HeaderRecord h = DecodeHeader(b.data());
  EXPECT_EQ(h.from, std::string(41, 'F'));
  EXPECT_EQ(h.to, std::string(41, 'T'));
  EXPECT_EQ(h.subject, std::string(41, 'S'));
  EXPECT_EQ(EncodeHeader(h), b);
}

TEST(HeaderRecord, ClearReservedZeroesOnlyTheLastFourBytes) {
  auto bytes = Sample();
  HeaderRecord h = DecodeHeader(bytes.data());
  h.ClearReserved();
  auto out = EncodeHeader(h);
  for (std::size_t i = 138; i < 142; ++i) EXPECT_EQ(out[i], 0);
  EXPECT_EQ(out[137], bytes[137]);
}

// The sysop's edits go into the record as it stands now: a field he left
// alone keeps what another writer put there, one he changed takes his
// value (also back from what the other wrote), and the reserved bytes are
// the stored record's.
TEST(HeaderRecord, WithEditsTakesOnlyTheFieldsThatWereChanged) {
  auto bytes = Sample();
  const HeaderRecord before = DecodeHeader(bytes.data());
  HeaderRecord now = before;
  now.received = true;
  now.subject = "Meanwhile";
  // The sample has 0x2C here, so 0x55 in the result can only come from now.
  now.raw[140] = 0x55;
  HeaderRecord after = before;
  // Both sides changed the subject, and the edit must win over "Meanwhile".
  after.subject = "Sysop's subject";
  after.isPrivate = false;
  HeaderRecord merged = WithEdits(now, before, after);
  EXPECT_TRUE(merged.received);
  EXPECT_EQ(merged.subject, "Sysop's subject");
  EXPECT_FALSE(merged.isPrivate);
  EXPECT_EQ(merged.from, "JOHN SMITH");
  EXPECT_EQ(merged.raw[140], 0x55);
  // Nothing edited: the record as it stands.
  EXPECT_EQ(EncodeHeader(WithEdits(now, before, before)), EncodeHeader(now));
}
