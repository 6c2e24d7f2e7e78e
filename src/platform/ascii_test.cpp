/*
 * Checks the ASCII and decimal text helpers by value, with no state shared between tests; the
 * inputs sit on the edges, such as bytes above 127, a NUL inside the text and numbers just past
 * their bound.
 */
#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/decimal.h"

namespace qov::platform {
namespace {

TEST(Ascii, OnlyAsciiLettersAndBlanksChange) {
  // Code page 437 letters (an accented e, a-umlaut) and every other byte stay.
  EXPECT_EQ(AsciiUpper("john o'smith-2 \x82\x84{z}"), "JOHN O'SMITH-2 \x82\x84{Z}");
  EXPECT_EQ(AsciiUpperKey('q'), 'Q');
  EXPECT_EQ(AsciiUpperKey(0x82), 0x82);
  EXPECT_EQ(AsciiUpperKey(-1), -1);
  // The tab is no blank, so trimming stops there and the blank before it stays too.
  EXPECT_EQ(TrimBlanks("  two words \t "), "two words \t");
  EXPECT_EQ(TrimBlanks("   "), "");
}

TEST(Ascii, InertTextTurnsEveryControlByte) {
  // The length 5 is needed because a NUL comes second: without it the string would end after "a".
  const std::string all = std::string("a\0b\x1f\x7f", 5) + "\x80\xff ~";
  EXPECT_EQ(InertText(all), "a?b??\x80\xff ~");
  EXPECT_EQ(InertText(all, '_'), "a_b__\x80\xff ~");
  EXPECT_EQ(InertText("\r\nx\x1b[2J", '\0'), "x[2J");
}

TEST(Decimal, WholeTextWithinItsBound) {
  struct Row {
    const char* text;
    std::uint64_t most;
    std::optional<std::uint64_t> value;
  };
  const Row rows[] = {
      {"0", 9, 0},         {"007", 65535, 7},   {"65535", 65535, 65535}, {"65536", 65535, {}},
      {"9", 5, {}},        {"", 10, {}},        {"-1", 10, {}},          {"+1", 10, {}},
      {" 1", 10, {}},      {"1 ", 10, {}},      {"1.5", 10, {}},         {"12x", 100, {}},
      {"18446744073709551615", UINT64_MAX, UINT64_MAX},
      {"18446744073709551616", UINT64_MAX, {}},
      {"99999999999999999999999", UINT64_MAX, {}},
  };
  // The row one above UINT64_MAX has a bound that excludes nothing, so only noticing the overflow
  // gives the empty result.
  for (const Row& r : rows) EXPECT_EQ(ParseDecimal(r.text, r.most), r.value) << r.text;
}

TEST(Decimal, LeadingDigitsUpToTheirCount) {
  EXPECT_EQ(ReadLeadingDecimal("123x", 5).value, 123u);
  EXPECT_EQ(ReadLeadingDecimal("123x", 5).digits, 3u);
  EXPECT_EQ(ReadLeadingDecimal("12345", 2).value, 12u);
  EXPECT_EQ(ReadLeadingDecimal("x1", 5).digits, 0u);
  // Nineteen nines fit in 64 bits and a twentieth would not, so the value stops there.
  EXPECT_EQ(ReadLeadingDecimal(std::string(30, '9'), 40).value, 9'999'999'999'999'999'999u);
}

}  // namespace
}  // namespace qov::platform
