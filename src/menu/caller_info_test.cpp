/*
 * Checks how the host's command line becomes caller values. Each test passes a command tail
 * through Parse, which splits it into words and runs ParseCommandLine on them; tests of good input
 * assert that there is no error before they look at values. The word and number rules sit in two
 * tables that feed parameterised suites, so a new rule is usually one more row.
 */
#include "menu/caller_info.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/system.h"

using namespace qov::menu;

namespace {

// Blanks and commas both separate words. A tail of " , " has to come out as an empty list, since
// ParseCommandLine reports NoParameters only when there are no words at all.
ParsedCommandLine Parse(const char* tail) { return ParseCommandLine(qov::platform::SplitWords(tail)); }

TEST(ParseCommandLine, ReadsTheHostsWords) {
  ParsedCommandLine p = Parse("FJOHN LSMITH AY HY NN D12-05-91 VKM3");
  ASSERT_EQ(p.error, CommandLineError::None);
  const CallerInfo& c = p.caller;
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.lastName, "SMITH");
  EXPECT_TRUE(c.colourMode);
  EXPECT_TRUE(c.hotKeyMode);
  EXPECT_FALSE(c.isNewUser);
  EXPECT_EQ(c.lastOnText, "12-05-91");
  // The date is read day first at fixed offsets 0, 3 and 6, so "12-05-91" gives 12, 5 and 91; the
  // separators are not examined.
  EXPECT_EQ(c.lastOn.day, 12u);
  EXPECT_EQ(c.lastOn.month, 5u);
  EXPECT_EQ(c.lastOn.year, 91u);
  EXPECT_EQ(c.hostVersion, "KM3");
  EXPECT_TRUE(c.memberListHost());
  EXPECT_TRUE(c.showBanner);
}

TEST(ParseCommandLine, DefaultsWithoutTheirWords) {
  // "AN" gives the parser a word that changes nothing; an empty tail would be an error, not a set
  // of defaults.
  ParsedCommandLine p = Parse("AN");
  ASSERT_EQ(p.error, CommandLineError::None);
  // An absent name is one blank, which differs from the empty name a bare "F" gives.
  EXPECT_EQ(p.caller.firstName, " ");
  EXPECT_EQ(p.caller.lastName, " ");
  EXPECT_EQ(p.caller.hostVersion, "KD3");
  EXPECT_FALSE(p.caller.memberListHost());
  EXPECT_EQ(p.caller.lastOn.day + p.caller.lastOn.month + p.caller.lastOn.year, 0u);
  EXPECT_FALSE(p.caller.colourMode);
}

struct WordCase {
  const char* tail;
  const char* first;
  bool colour;
  bool banner;
};

class CommandWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(CommandWords, Apply) {
  const WordCase& w = GetParam();
  ParsedCommandLine p = Parse(w.tail);
  // ASSERT stops the case here, so values from a failed parse are not compared.
  ASSERT_EQ(p.error, CommandLineError::None) << w.tail;
  EXPECT_EQ(p.caller.firstName, w.first) << w.tail;
  EXPECT_EQ(p.caller.colourMode, w.colour) << w.tail;
  EXPECT_EQ(p.caller.showBanner, w.banner) << w.tail;
}

// Words are applied last to first, so in "FJOHN FJIM" JIM is stored and then overwritten by JOHN.
// The last row cuts 50 digits to the 41 a name may hold.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandWords,
    ::testing::Values(WordCase{"Fjohn", "JOHN", false, true},          // upper-cased
                      WordCase{"FJOHN FJIM", "JOHN", false, true},     // the first given wins
                      WordCase{"FJOHN,AYES", "JOHN", true, true},      // comma splits; only 2nd char
                      WordCase{"A", " ", false, true},                 // A alone changes nothing
                      WordCase{"AY AN", " ", true, true},              // a later N does not clear
                      WordCase{"cn F", "", false, false},              // F with nothing: empty name
                      WordCase{"F12345678901234567890123456789012345678901234567890",
                               "12345678901234567890123456789012345678901", false, true}));

// "1X" and "0Y" are not two digits, and the year has only one character left at offset 6, so all
// three parts read as 0 while the text is kept.
TEST(ParseCommandLine, DateFieldsThatAreNoNumbersReadAsZero) {
  ParsedCommandLine p = Parse("D1x-0y-9 FA");
  ASSERT_EQ(p.error, CommandLineError::None);
  EXPECT_EQ(p.caller.lastOnText, "1X-0Y-9");
  EXPECT_EQ(p.caller.lastOn.day, 0u);
  EXPECT_EQ(p.caller.lastOn.month, 0u);
  EXPECT_EQ(p.caller.lastOn.year, 0u);
  EXPECT_EQ(Parse("D31-12-99-EXTRA-LONG").caller.lastOnText, "31-12-99-EX");
}

// nullopt means the host gave no value; 0 is a real node or level.
struct NumberCase {
  const char* tail;
  std::optional<std::uint16_t> node, level;
};

class NodeAndLevel : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NodeAndLevel, Apply) {
  const NumberCase& n = GetParam();
  ParsedCommandLine p = Parse(n.tail);
  ASSERT_EQ(p.error, CommandLineError::None) << n.tail;
  EXPECT_EQ(p.caller.node, n.node) << n.tail;
  EXPECT_EQ(p.caller.accessLevel, n.level) << n.tail;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NodeAndLevel,
    ::testing::Values(NumberCase{"FJOHN", std::nullopt, std::nullopt},  // empty without them
                      NumberCase{"P3 S10", 3, 10},
                      NumberCase{"s65535 p0", 0, 65535},
                      NumberCase{"P007 P2", 7, std::nullopt},           // the first given wins
                      NumberCase{"P S", std::nullopt, std::nullopt}));  // a word with no value

// 65536 is the first number out of range. The long "P" word is refused as soon as it passes 65535,
// before the sum can overflow.
TEST(ParseCommandLine, NodeAndLevelMustBeNumbers) {
  for (const char* tail : {"P3X", "S-1", "S65536", "P99999999999999999999", "S1.5", "P+4"})
    EXPECT_EQ(Parse(tail).error, CommandLineError::InvalidParameter) << tail;
}

TEST(ParseCommandLine, Errors) {
  EXPECT_EQ(Parse("").error, CommandLineError::NoParameters);
  EXPECT_EQ(Parse(" , ").error, CommandLineError::NoParameters);
  EXPECT_EQ(Parse("FJOHN X").error, CommandLineError::InvalidParameter);
  // FJOHN is applied before "ZED" is reached, yet the unknown letter still fails the whole line.
  EXPECT_EQ(Parse("ZED FJOHN").error, CommandLineError::InvalidParameter);
  EXPECT_EQ(CommandLineMessage(CommandLineError::NoParameters), "Invalid command line.");
  EXPECT_EQ(CommandLineMessage(CommandLineError::InvalidParameter),
            "Invalid command line parameter specified.");
}

}  // namespace
