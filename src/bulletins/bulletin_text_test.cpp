/*
 * Checks macro replacement, case folding and blank trimming against fixed inputs and expected
 * texts.
 */
#include "bulletins/bulletin_text.h"

#include <gtest/gtest.h>

#include <array>

using namespace qov::bulletins;

namespace {

// The value of %TIME is itself a macro name, so searching inserted text again would turn "at
// %TIME" into "at SMITH" and fail the table.
const std::array<Macro, 3> kMacros{{{"%FIRST", "JOHN"}, {"%LAST", "SMITH"}, {"%TIME", "%LAST"}}};

struct Case {
  const char* line;
  MacroReach reach;
  const char* expected;
};

TEST(ReplaceMacros, Table) {
  const Case cases[] = {
      {"%first %LAST was on", MacroReach::FirstOnly, "JOHN SMITH was on"},
      {"%FIRST and %First", MacroReach::FirstOnly, "JOHN and %First"},
      {"%FIRST and %First", MacroReach::Every, "JOHN and JOHN"},
      {"%FIRS%FIRST%", MacroReach::FirstOnly, "%FIRSJOHN%"},
      // An inserted value is not searched again.
      {"at %TIME", MacroReach::FirstOnly, "at %LAST"},
      {"no macros 100%", MacroReach::Every, "no macros 100%"},
      {"", MacroReach::Every, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceMacros(c.line, kMacros, c.reach), c.expected) << c.line;
  }
}

TEST(BulletinText, CaseAndBlanks) {
  EXPECT_EQ(UpperAscii("c:\\bbs\\log\x82"), "C:\\BBS\\LOG\x82");
  EXPECT_TRUE(StartsWithNoCase("nc:41", "NC:"));
  EXPECT_FALSE(StartsWithNoCase("N", "NC:"));
  // The tab stops the trimming on the right: the blank after it goes, the one before it stays.
  EXPECT_EQ(TrimBlanks("  JOHN SMITH \t "), "JOHN SMITH \t");
  EXPECT_EQ(TrimBlanks("    "), "");
}

}  // namespace
