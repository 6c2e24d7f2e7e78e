/*
 * Pins down which argument words are accepted and what they turn into. The date cases call
 * ParsePurgeDate directly, while the switch and area cases go through ParseCommandLine and so also
 * show how a refused date is reported.
 */
#include "messages/command_line.h"

#include <gtest/gtest.h>

using namespace qov::messages;

TEST(PurgeDate, Forms) {
  struct Case { const char* text; std::uint32_t date; };
  // 1/1/0 has year 0, which becomes 100 and packs to 1000101. The years 79 and 80 lie on either
  // side of the century pivot.
  for (const Case& c : {Case{"21/04/89", 890421}, Case{"21-04-89", 890421},
                        Case{"1-2-90", 900201}, Case{"01:01:90", 900101},
                        Case{"31/12/99", 991231}, Case{"01/01/80", 800101},
                        // This century: a purge date of 2025 reaches the
                        // messages stored as 125xxxx.
                        Case{"1/1/0", 1000101}, Case{"01/01/25", 1250101},
                        Case{"31/12/79", 1791231},
                        Case{"21/04-89", 890421}})
    EXPECT_EQ(ParsePurgeDate(c.text), std::optional<std::uint32_t>(c.date)) << c.text;
}

TEST(PurgeDate, Errors) {
  // "21/04/1989" fails because the year stops after "19" and "89" is left over; "210/4/89" fails
  // because a digit stands where a separator is due.
  for (const char* text : {"32/01/90", "01/13/90", "21/04", "21/04/", "", "a/b/c", "21/04/1989",
                           "210/4/89", "21/04/89/", "21.04.89", "21//89", "21/04/89x"})
    EXPECT_FALSE(ParsePurgeDate(text).has_value()) << text;
}

TEST(CommandLine, Switches) {
  CommandLine d = ParseCommandLine({"/d1-2-90"});
  EXPECT_EQ(d.mode, RunMode::DatePurge);
  EXPECT_EQ(d.purgeDate, 900201u);
  EXPECT_EQ(d.dateText, "1-2-90");
  EXPECT_FALSE(d.dateError);

  CommandLine k = ParseCommandLine({"/K32/01/90"});
  // The mode stays PurgeConfirm although day 32 is refused.
  EXPECT_EQ(k.mode, RunMode::PurgeConfirm);
  EXPECT_TRUE(k.dateError);

  EXPECT_TRUE(ParseCommandLine({"/D21/04"}).dateError);
  EXPECT_EQ(ParseCommandLine({"/a"}).mode, RunMode::AllMessages);
  EXPECT_EQ(ParseCommandLine({"/X"}).mode, RunMode::NewMail);
  EXPECT_EQ(ParseCommandLine({"/"}).mode, RunMode::NewMail);
  EXPECT_EQ(ParseCommandLine({"hello"}).mode, RunMode::NewMail);
}

TEST(CommandLine, OnlyASingleWordCounts) {
  // With two words neither is read, so both the mode and the area keep their defaults.
  CommandLine c = ParseCommandLine({"/A", "3"});
  EXPECT_EQ(c.mode, RunMode::NewMail);
  EXPECT_EQ(c.startArea, 0);
  EXPECT_EQ(ParseCommandLine({}).mode, RunMode::NewMail);
}

TEST(CommandLine, StartArea) {
  struct Case { const char* word; int area; };
  for (const Case& c : {Case{"7", 7}, Case{"0", 1}, Case{"123456", 123}, Case{"12x", 12},
                        Case{"064", 64}})
    EXPECT_EQ(ParseCommandLine({c.word}).startArea, c.area) << c.word;
}
