/*
 * Checks the letter words from both sides: command tails are split and read into a
 * ShellCallerInfo, and callers are written out and read back. Tables cover the name, colour and
 * banner words and the numeric node and level words; single tests cover dates, defaults and
 * errors. The reader works from the last word to the first, which explains the results for
 * repeated letters.
 */
#include "runtime/shell_words.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/system.h"

using namespace qov::runtime;

namespace {

// Goes through the platform's splitter, so commas and blanks part the words here; the round trip
// below hands its words over unsplit.
ShellWordsReading Parse(const char* tail) { return ReadShellWords(qov::platform::SplitWords(tail)); }

TEST(ShellWords, ReadsTheHostsWords) {
  ShellWordsReading p = Parse("FJOHN LSMITH AY HY NN D12-05-91 VKM3");
  ASSERT_EQ(p.error, ShellWordsError::None);
  const ShellCallerInfo& c = p.caller;
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.lastName, "SMITH");
  EXPECT_TRUE(c.colourMode);
  EXPECT_TRUE(c.hotKeyMode);
  EXPECT_FALSE(c.isNewUser);
  EXPECT_EQ(c.lastOnText, "12-05-91");
  // The parts are read at offsets 0, 3 and 6 of "12-05-91", whatever stands between them.
  EXPECT_EQ(c.lastOn.day, 12u);
  EXPECT_EQ(c.lastOn.month, 5u);
  EXPECT_EQ(c.lastOn.year, 91u);
  EXPECT_EQ(c.hostVersion, "KM3");
  EXPECT_TRUE(c.memberListHost());
  EXPECT_TRUE(c.showBanner);
}

TEST(ShellWords, DefaultsWithoutTheirWords) {
  // Some word is needed, as an empty tail is an error; "AN" changes nothing.
  ShellWordsReading p = Parse("AN");
  ASSERT_EQ(p.error, ShellWordsError::None);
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
  ShellWordsReading p = Parse(w.tail);
  ASSERT_EQ(p.error, ShellWordsError::None) << w.tail;
  EXPECT_EQ(p.caller.firstName, w.first) << w.tail;
  EXPECT_EQ(p.caller.colourMode, w.colour) << w.tail;
  EXPECT_EQ(p.caller.showBanner, w.banner) << w.tail;
}

// For "FJOHN FJIM" the reader stores JIM, then overwrites it with JOHN. "AY AN" stays on because
// only a Y writes the colour flag. "F" alone stores an empty name in place of the default blank.
// The long name has 50 digits and is cut to 41.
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

TEST(ShellWords, DateFieldsThatAreNoNumbersReadAsZero) {
  // "1X" and "0Y" are not numbers, and the lone "9" at offset 6 is too short for a two-digit part.
  ShellWordsReading p = Parse("D1x-0y-9 FA");
  ASSERT_EQ(p.error, ShellWordsError::None);
  EXPECT_EQ(p.caller.lastOnText, "1X-0Y-9");
  EXPECT_EQ(p.caller.lastOn.day, 0u);
  EXPECT_EQ(p.caller.lastOn.month, 0u);
  EXPECT_EQ(p.caller.lastOn.year, 0u);
  // The kept text is cut to 11 characters.
  EXPECT_EQ(Parse("D31-12-99-EXTRA-LONG").caller.lastOnText, "31-12-99-EX");
}

struct NumberCase {
  const char* tail;
  // Empty means the host did not say; 0 is a value of its own.
  std::optional<std::uint16_t> node, level;
};

class NodeAndLevel : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NodeAndLevel, Apply) {
  const NumberCase& n = GetParam();
  ShellWordsReading p = Parse(n.tail);
  ASSERT_EQ(p.error, ShellWordsError::None) << n.tail;
  EXPECT_EQ(p.caller.node, n.node) << n.tail;
  EXPECT_EQ(p.caller.accessLevel, n.level) << n.tail;
}

// In "P007 P2" the 2 is stored first, then replaced by 7. A bare "P" or "S" is accepted and leaves
// its value empty.
INSTANTIATE_TEST_SUITE_P(
    Rules, NodeAndLevel,
    ::testing::Values(NumberCase{"FJOHN", std::nullopt, std::nullopt},  // empty without them
                      NumberCase{"P3 S10", 3, 10},
                      NumberCase{"s65535 p0", 0, 65535},
                      NumberCase{"P007 P2", 7, std::nullopt},           // the first given wins
                      NumberCase{"P S", std::nullopt, std::nullopt}));  // a word with no value

TEST(ShellWords, NodeAndLevelMustBeNumbers) {
  // 65536 is one above the largest value taken, and the 20-digit number does not fit 64 bits.
  // Signs, fractions and trailing letters are refused rather than read in part.
  for (const char* tail : {"P3X", "S-1", "S65536", "P99999999999999999999", "S1.5", "P+4"})
    EXPECT_EQ(Parse(tail).error, ShellWordsError::InvalidParameter) << tail;
}

TEST(ShellWords, Errors) {
  EXPECT_EQ(Parse("").error, ShellWordsError::NoParameters);
  // Separators alone give no words, so this counts as an empty command line.
  EXPECT_EQ(Parse(" , ").error, ShellWordsError::NoParameters);
  EXPECT_EQ(Parse("FJOHN X").error, ShellWordsError::InvalidParameter);
  // The unknown word is reached last here and still turns the whole reading into an error.
  EXPECT_EQ(Parse("ZED FJOHN").error, ShellWordsError::InvalidParameter);
  EXPECT_EQ(ShellWordsMessage(ShellWordsError::NoParameters), "Invalid command line.");
  EXPECT_EQ(ShellWordsMessage(ShellWordsError::InvalidParameter),
            "Invalid command line parameter specified.");
}

// What the writer puts down the reader takes up unchanged, for callers with
// every value set, with none, and with names that hold what ends a word.
TEST(ShellWords, RoundTrip) {
  ShellCallerInfo full;
  full.firstName = "JAN";
  full.lastName = "VAN DER BERG";
  full.isNewUser = full.hotKeyMode = full.colourMode = true;
  full.lastOnText = "07-05-01";
  // Must agree with lastOnText: the writer sends the text alone, and the reader works out the
  // numbers again.
  full.lastOn = {7, 5, 1};
  full.hostVersion = "KM3";
  full.showBanner = false;
  full.node = 65535;
  // Level 0 must be written like any other; taking it for "unknown" would lose it on the way back.
  full.accessLevel = 0;
  ShellCallerInfo bare;
  // The names are set because the default blank would be trimmed by the writer and come back
  // empty.
  bare.firstName = "ANN";
  bare.lastName = "SMITH";
  // The writer still sends a bare "V"; without it the reader would fall back to "KD3".
  bare.hostVersion = "";
  for (const ShellCallerInfo& c : {full, bare}) {
    ShellWordsReading back = ReadShellWords(WriteShellWords(c));
    ASSERT_EQ(back.error, ShellWordsError::None);
    EXPECT_EQ(back.caller, c) << c.firstName;
  }
  ShellCallerInfo hostile = bare;
  // If the comma were kept, the splitter would make "SSYSOP" a word of its own, read as an access
  // level.
  hostile.firstName = " MARY,SSYSOP";
  hostile.lastName = "O\x1b[2J\r\nNEIL ";
  ShellWordsReading back = ReadShellWords(WriteShellWords(hostile));
  ASSERT_EQ(back.error, ShellWordsError::None);
  EXPECT_EQ(back.caller.firstName, "MARYSSYSOP");
  // ESC, CR, LF and the blank at the end are gone; the printable "[2J" stays.
  EXPECT_EQ(back.caller.lastName, "O[2JNEIL");
  EXPECT_EQ(back.caller.accessLevel, std::nullopt);
}

}  // namespace
