/*
 * Checks word splitting, the PATH separator rule and weekday arithmetic against fixed examples.
 */
#include "platform/system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

using namespace qov::platform;
using Words = std::vector<std::string>;

TEST(System, SplitWords) {
  EXPECT_EQ(SplitWords("FJOHN LSMITH,AY\tHY  "), (Words{"FJOHN", "LSMITH", "AY", "HY"}));
  EXPECT_EQ(SplitWords(""), Words{});
  EXPECT_EQ(SplitWords(" , "), Words{});
}

// An argument keeps its blanks; commas and control characters still end
// a word inside one.
TEST(System, ArgumentWords) {
  EXPECT_EQ(ArgumentWords({"FJAN", "LVAN DER BERG", " AY ", "FJOHN,LSMITH\tHY", "", " , "}),
            (Words{"FJAN", "LVAN DER BERG", "AY", "FJOHN", "LSMITH", "HY"}));
  EXPECT_EQ(ArgumentWords({"/srv/my board,2/QOVDROP/12/DOOR32.SYS"}),
            Words{"/srv/my board,2/QOVDROP/12/DOOR32.SYS"});
}

TEST(System, PathSplitRule) {
  // The value is copied before setenv, which may invalidate the pointer. PATH belongs to the whole
  // process, so it is put back at the end.
  const char* old = getenv("PATH");
  std::string saved = old ? old : "";
  // The semicolon wins over the drive colons, and the trailing one adds no empty entry.
  setenv("PATH", "C:\\DOS;C:\\BBS;", 1);
  EXPECT_EQ(PathDirectories(), (Words{"C:\\DOS", "C:\\BBS"}));
  setenv("PATH", "/usr/bin:/bin", 1);
  EXPECT_EQ(PathDirectories(), (Words{"/usr/bin", "/bin"}));
  setenv("PATH", saved.c_str(), 1);
}

TEST(System, DayOfWeek) {
  EXPECT_EQ(DayOfWeek(2026, 12, 22), 2);  // a Tuesday
  EXPECT_EQ(DayOfWeek(1990, 5, 31), 4);   // a Thursday
  // A leap day in a century year divisible by 400.
  EXPECT_EQ(DayOfWeek(2000, 2, 29), 2);
}
