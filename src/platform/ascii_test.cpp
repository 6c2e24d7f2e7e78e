#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace qov::platform {
namespace {

TEST(Ascii, OnlyAsciiLettersAndBlanksChange) {
  // Code page 437 letters (an accented e, a-umlaut) and every other byte stay.
  EXPECT_EQ(AsciiUpper("john o'smith-2 \x82\x84{z}"), "JOHN O'SMITH-2 \x82\x84{Z}");
  EXPECT_EQ(AsciiUpperKey('q'), 'Q');
  EXPECT_EQ(AsciiUpperKey(0x82), 0x82);
  EXPECT_EQ(AsciiUpperKey(-1), -1);
  EXPECT_EQ(TrimBlanks("  two words \t "), "two words \t");
  EXPECT_EQ(TrimBlanks("   "), "");
}

}  // namespace
}  // namespace qov::platform
