/*
 * Runs each sample line through both strip rules and compares the two results from one table.
 */
#include "finder/strip_codes.h"

#include <gtest/gtest.h>

namespace qov::finder {
namespace {

TEST(StripCodes, TheTwoRules) {
  // One line with its expected text under each rule. For "^C123 x" the Finder rule takes two
  // digits and leaves "3 x", while the Viewer rule takes all three and leaves " x". In "^^caret"
  // the second caret goes as the code's letter.
  struct Case {
    const char* line;
    const char* finder;
    const char* viewer;
  } cases[] = {
      {"^X1File Area -^C0  3 Utilities", "File Area -  3 Utilities", "1File Area -  3 Utilities"},
      {"^X12 left", " left", "12 left"},
      {"^C123 x", "3 x", " x"},
      {"^C1^C33^C40 GAME    .ZIP ^C37^C40  35K^C05+^C0^C37^C40 A game^C0",
       " GAME    .ZIP   35K+ A game", " GAME    .ZIP   35K+ A game"},
      {"end^", "end", "end"},
      {"^D05slow", "05slow", "05slow"},
      {"^^caret", "caret", "caret"},
      {"^q^1^ x", "x", "x"},
      {"^c12lower", "12lower", "12lower"},
      {"no codes", "no codes", "no codes"},
      {"", "", ""},
      {"^", "", ""},
      // Codes on both sides of the sixteen-byte steps of the copy.
      {"0123456789abcde^C1f0123456789abcdef^X2^C33g0123456789abcdefghijk^",
       "0123456789abcdef0123456789abcdefg0123456789abcdefghijk",
       "0123456789abcdef0123456789abcdef2g0123456789abcdefghijk"},
  };
  for (const Case& c : cases) {
    // The line is added to the failure message, since the loop gives no other sign of which row
    // failed.
    EXPECT_EQ(StripCodes(c.line, StripRule::Finder), c.finder) << c.line;
    EXPECT_EQ(StripCodes(c.line, StripRule::Viewer), c.viewer) << c.line;
  }
}

}  // namespace
}  // namespace qov::finder
