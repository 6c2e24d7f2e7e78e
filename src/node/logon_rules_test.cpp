/*
 * Pins down the logon rules with tables of names and passwords, with the exact words the shell
 * receives and with the columns of the log lines. The shell tests run ShellCallerInfoOf and
 * WriteShellWords together, so they cover what the shell finally gets and not just the structure
 * in between. The log tests measure from the line's start or its bar, because readers find the
 * fields by position.
 */
#include "node/logon_rules.h"

#include <gtest/gtest.h>

using namespace qov::node;
using qov::platform::PackedDate;
using qov::runtime::WriteShellWords;

namespace {

TEST(LogonRules, SignUpNames) {
  struct Row {
    std::string first, last;
    bool ok;
  };
  // Some rows come in pairs around a limit: 20 and 20 letters make 41 with the blank and pass, 20
  // and 21 make 42 and fail. A hyphen is refused only at the start of a word, so "Smith-" passes.
  const Row rows[] = {
      {"John", "Smith", true},
      {"O'Neil", "Smith-Jones", true},
      {std::string(20, 'A'), std::string(20, 'B'), true},  // 41 with the blank
      {std::string(20, 'A'), std::string(21, 'B'), false},
      {"", "Smith", false},
      {"John", "", false},
      {"Mary Ann", "Smith", false},
      {"John", "Sm\x1bith", false},
      {"John", "Sm\xc3\xa9th", false},
      {"^X1John", "Smith", false},
      {"%FIRST", "Smith", false},
      {"J*", "Smith", false},
      {"J?", "Smith", false},
      {"John;rm", "Smith", false},
      {"John,SSYSOP", "Smith", false},
      {"/N:0", "Smith", false},
      {"John", "-rf", false},
      {"\\BBS", "Smith", false},
      {"John", "Smith-", true},
      {"Run", "Me.exe", false},
      {"Cmd.Com", "Smith", false},
      {"John", "Com", true},
  };
  for (const Row& r : rows) {
    // The message names the pair, since one loop checks the whole table.
    EXPECT_EQ(!SignUpNameProblem(r.first, r.last).has_value(), r.ok) << r.first << " " << r.last;
  }
}

TEST(LogonRules, SignUpPasswords) {
  struct Row {
    std::string password;
    bool ok;
  };
  // "harbo" has five characters, one too few. "johnny" and "Smithy" merely contain a name and
  // pass; the last three are long enough but equal the name in one order or the other.
  const Row rows[] = {
      {"harbour", true}, {"harbo", false}, {"", false},        {"johnny", true},
      {"Smithy", true},  {"JOHNSMITH", false}, {"smithjohn", false}, {"jOhN sMiTh", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(!PasswordProblem(r.password, "John", "Smith", 6).has_value(), r.ok) << r.password;
  }
  // "Smith" is only a part of "Smithers", and five characters are enough when four are asked for.
  EXPECT_FALSE(PasswordProblem("Smith", "Jo", "Smithers", 4).has_value());
  EXPECT_TRUE(PasswordProblem("SMITHERS", "Jo", "Smithers", 4).has_value());
}

TEST(LogonRules, ShellWords) {
  ShellCaller c;
  c.name = "JOHN SMITH";
  c.colour = true;
  c.hotKeys = true;
  c.lastCall = PackedDate::FromYmd(2001, 5, 7);
  c.hostVersion = "KD3";
  c.node = 3;
  c.level = 10;
  auto words = [](const ShellCaller& caller) { return WriteShellWords(ShellCallerInfoOf(caller)); };
  // The last call on 7 May 2001 appears as day, month and two-digit year.
  EXPECT_EQ(words(c), (std::vector<std::string>{"FJOHN", "LSMITH", "AY", "HY", "NN", "D07-05-01",
                                                "VKD3", "P3", "S10"}));
  // A last name of several words stays one word, whole.
  c.name = "JAN VAN DER BERG";
  EXPECT_EQ(words(c)[0], "FJAN");
  EXPECT_EQ(words(c)[1], "LVAN DER BERG");
  // A name from the host's file that would split into words of its own.
  c.name = "MARY ANN,SSYSOP\x01";
  // The comma and the control byte vanish inside the last name's word. Had the comma survived,
  // "SSYSOP" could pass for a word of its own and set the access level.
  c.colour = c.hotKeys = false;
  c.newUser = true;
  // Without a last call the date word is left out altogether, so eight words are expected here and
  // not nine.
  c.lastCall = {};
  c.level = 0;
  EXPECT_EQ(words(c), (std::vector<std::string>{"FMARY", "LANNSSYSOP", "AN", "HN", "NY", "VKD3",
                                                "P3", "S0"}));
}

TEST(LogonRules, LogLinesHaveTheirShapes) {
  std::string logon = LogonLine({9, 5, 0, 0}, {2026, 12, 25, 5}, "JOHN SMITH", 2, "telnet");
  // The bar at offset 11 and the name at 13 are what readers of the log count on.
  EXPECT_EQ(logon.substr(0, 14), "09:05 25/12| J");
  EXPECT_EQ(logon.substr(13, 10), "JOHN SMITH");
  EXPECT_NE(logon.find("BAUD", 54), std::string::npos);
  // The only colon is the one in the time, at offset 2; the search starts just behind it.
  EXPECT_EQ(logon.find(':', 3), std::string::npos);
  // Control bytes and the marks of the log's shapes never get in.
  std::string hostile = LogonLine({9, 5, 0, 0}, {2026, 12, 25, 5}, "A:B|C\r\nD\x1b", 1, "x:y");
  // Nine characters in, nine out: the colon and the bar become dots, and CR, LF and ESC become
  // question marks.
  EXPECT_EQ(hostile.substr(13, 9), "A.B.C??D?");
  EXPECT_EQ(hostile.find_first_of("\r\n\x1b"), std::string::npos);
  EXPECT_EQ(hostile.find(':', 3), std::string::npos);

  std::string elapsed = ElapsedLine({10, 47, 0, 0}, 67);
  std::size_t bar = elapsed.find("| Elapsed");
  ASSERT_NE(bar, std::string::npos);
  // 67 minutes are one hour and seven minutes, found at fixed distances from the bar.
  EXPECT_EQ(elapsed.substr(bar + 40, 2), "01");
  EXPECT_EQ(elapsed.substr(bar + 43, 2), "07");
}

TEST(LogonRules, GuardLines) {
  EXPECT_EQ(GuardLine({2026, 12, 25, 5}, {9, 5, 7, 0}, "wrong password for JOHN SMITH", "192.0.2.7", 2),
            "2026-12-25 09:05:07 QOVNODE wrong password for JOHN SMITH from 192.0.2.7 node 2");
  EXPECT_EQ(GuardLine({2026, 1, 2, 5}, {23, 0, 0, 0}, "busy board", "", 0),
            "2026-01-02 23:00:00 QOVNODE busy board node 0");
  // A typed name can neither fake a line's shape nor be counted as a call.
  EXPECT_EQ(LogName("A|B:C\r\nBAUD BAUDBAUD"), "A.B.C??BaUD BaUDBaUD");
  // The cut is at 41 characters, the longest name a sign-up allows.
  EXPECT_EQ(LogName(std::string(60, 'X')).size(), 41u);
  std::string v6 = GuardLine({2026, 1, 2, 5}, {1, 2, 3, 0}, "unknown name X", "fe80::", 1);
  EXPECT_EQ(v6.find('|'), std::string::npos);
  // The address ends in a colon on purpose; its colons become dots and the node number closes the
  // line.
  EXPECT_NE(v6.back(), ':');
  // The address goes after the fixed fields of the log-on and elapsed lines.
  std::string logon = LogonLine({9, 5, 0, 0}, {2026, 12, 25, 5}, "JOHN SMITH", 2, "telnet", "::1");
  // Here the address keeps its colons, since it stands behind the fixed columns.
  EXPECT_EQ(logon.substr(54), " 115200 BAUD from ::1 node 2 telnet");
  std::string elapsed = ElapsedLine({10, 47, 0, 0}, 67, "::1", 2);
  EXPECT_EQ(elapsed.substr(elapsed.find("| Elapsed") + 40), "01:07 from ::1 node 2");
}

TEST(LogonRules, CursorReports) {
  auto r = ParseCursorReport("\x1b[12;4Rrest");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->row, 12);
  EXPECT_EQ(r->column, 4);
  // ESC, "[", "12", ";", "4" and "R" make seven bytes; "rest" is not counted.
  EXPECT_EQ(r->length, 7u);
  // In order: no final "R", no row, no column, a byte before the ESC, a third field and a row with
  // too many digits.
  for (std::string bad : {"\x1b[12;4", "\x1b[;4R", "\x1b[12R", "x\x1b[1;2R", "\x1b[1;2;3R",
                          "\x1b[123456789012;1R"}) {
    EXPECT_FALSE(ParseCursorReport(bad)) << bad;
  }
}

}  // namespace
