/*
 * Checks the pattern text that BuildSearchPattern makes from typed input, then matches lines
 * against it with LineMatches.
 */
#include "runtime/search_pattern.h"

#include <gtest/gtest.h>

namespace qov::runtime {
namespace {

TEST(SearchPattern, Building) {
  struct Case {
    const char* typed;
    const char* pattern;
    bool all;
  } cases[] = {
      {"zip", "*ZIP*", false},       {"*zip", "*ZIP*", false}, {"zip*", "*ZIP*", false},
      {"GAME*ZIP", "*GAME*ZIP*", false}, {"?", "*?*", false},  {"*", "*", true},
      {"**", "**", false},
  };
  for (const Case& c : cases) {
    SearchPattern s = BuildSearchPattern(c.typed);
    // A star is added just at an end that lacks one, so "zip*" gains the front one and "**" gains
    // none. Only a lone "*" sets matchAll.
    EXPECT_EQ(s.pattern, c.pattern) << c.typed;
    EXPECT_EQ(s.matchAll, c.all) << c.typed;
  }
}

TEST(SearchPattern, AFullFieldStillMatchesAnywhere) {
  // 61 is the default width of the search prompt; the two stars make the pattern 63 characters
  // long.
  std::string typed(61, 'A');
  SearchPattern s = BuildSearchPattern(typed);
  EXPECT_EQ(s.pattern, "*" + typed + "*");
  EXPECT_TRUE(LineMatches("x" + typed + "x", s));
}

TEST(SearchPattern, Matching) {
  SearchPattern zip = BuildSearchPattern("zip");
  EXPECT_TRUE(LineMatches("^C1^C33 GAME    .ZIP ^C37  35K", zip));
  EXPECT_TRUE(LineMatches("an unzipped file", zip));
  EXPECT_FALSE(LineMatches("ZI P", zip));
  SearchPattern game = BuildSearchPattern("GAME*ZIP");
  EXPECT_TRUE(LineMatches("game of life.zip", game));
  // Both parts are in the line, but they must come in the pattern's order.
  EXPECT_FALSE(LineMatches("zip of the game", game));
  SearchPattern any = BuildSearchPattern("?");
  EXPECT_TRUE(LineMatches("x", any));
  // "?" becomes "*?*", which needs at least one character.
  EXPECT_FALSE(LineMatches("", any));
  EXPECT_TRUE(LineMatches("", BuildSearchPattern("*")));
  // Colour codes are part of the text that is matched.
  EXPECT_TRUE(LineMatches("^C0", BuildSearchPattern("c0")));
}

}  // namespace
}  // namespace qov::runtime
