/*
 * Checks the wildcard matcher through WildcardMatch, a reused WildcardPattern and LiteralPattern.
 * The table pairs a text and a pattern with the expected answer; the separate tests cover one
 * pattern over several texts, escaped names and running time.
 */
#include "platform/wildcard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace qov::platform;

namespace {

struct Case {
  const char* text;
  const char* pattern;
  bool match;
};

class WildcardTable : public ::testing::TestWithParam<Case> {};

TEST_P(WildcardTable, Matches) {
  const Case& c = GetParam();
  // WildcardMatch reuses one compiled pattern per thread, so consecutive rows also check that
  // Assign clears the previous tokens and star flags.
  EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

// In "aaa" against "a*a*a*a" the outer segments take two letters, and the one left cannot serve
// both middle segments. A mark ending the pattern is an ordinary character, giving three tokens
// against the two letters of "ab".
INSTANTIATE_TEST_SUITE_P(
    Rules, WildcardTable,
    ::testing::Values(Case{"", "", true}, Case{"", "*", true}, Case{"a", "", false},
                      Case{"GAME.ZIP", "game*zip", true}, Case{"GAME.ZIP", "*ZIP", true},
                      Case{"GAME.ZIP", "*ZI", false}, Case{"GAME.ZIP", "?AME.ZIP", true},
                      Case{"GAME.ZIP", "?", false}, Case{"x", "?", true},
                      Case{"JOHN SMITH", "JOHN*SMITH", true},
                      Case{"JOHN SMITHSON", "JOHN*SMITH", false},
                      Case{"abcabcabd", "*abd", true}, Case{"aaa", "a*a*a*a", false},
                      Case{"zip file here", "*ZIP*", true}, Case{"a", "a*a", false},
                      Case{"aa", "a*a", true}, Case{"Zip", "*z?P", true},
                      Case{"xzzip", "*z?p", true}, Case{"abc", "*?c", true},
                      Case{"abc", "??", false}, Case{"ab*", "ab\x1b*", true},
                      Case{"abc", "ab\x1b*", false}, Case{"ab", "ab\x1b", false},
                      Case{"a*b", "*\x1b**", true}, Case{"ab", "*\x1b**", false}));

TEST(Wildcard, CompiledPatternMatchesManyTexts) {
  WildcardPattern zip("*ZIP*");
  EXPECT_TRUE(zip.Matches("pkzip.exe"));
  EXPECT_TRUE(zip.Matches("ZIP"));
  EXPECT_FALSE(zip.Matches("zi p"));
  EXPECT_FALSE(zip.Matches(""));
  WildcardPattern none("");
  EXPECT_TRUE(none.Matches(""));
  EXPECT_FALSE(none.Matches("x"));
}

TEST(Wildcard, LiteralPatternKeepsStarsLiteral) {
  std::string star = LiteralPattern("*");
  EXPECT_TRUE(WildcardMatch("*", star));
  EXPECT_FALSE(WildcardMatch("JOHN", star));
  // The joining star stays a wildcard, while the escaped "?" matches only itself, so the O of JOHN
  // fails against it.
  std::string name = LiteralPattern("J?HN") + "*" + LiteralPattern("SMITH");
  EXPECT_TRUE(WildcardMatch("j?hn smith", name));
  EXPECT_FALSE(WildcardMatch("JOHN SMITH", name));
}

TEST(Wildcard, PathologicalPatternStaysFast) {
  std::string text(100000, 'a');
  std::string pattern = std::string(30, '*') + std::string(30, 'a') + "b";
  // Puts a star before each "a": 31 stars in front, 29 one-letter segments, and a last segment
  // "ab" that cannot fit the text's end.
  for (int i = 0; i < 30; ++i) pattern.insert(pattern.begin() + 30 + 2 * i, '*');
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WildcardMatch(text, pattern));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start).count();
  // Exponential backtracking would not end in any reasonable time.
  EXPECT_LT(ms, 5000);
}

}  // namespace
