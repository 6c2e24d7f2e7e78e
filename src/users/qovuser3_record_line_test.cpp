/*
 * Checks the record line, the cleaning of console text and the choice of mode from the command
 * line. The first and the last are tables: each row holds an input with its full expected result,
 * so a new case needs only a new row. Record builds the inputs for the line table; the command
 * table feeds ParseToolCommand the words directly.
 */
#include "users/qovuser3_record_line.h"

#include <gtest/gtest.h>

#include <string>

#include "users/qovuser3_command_line.h"

using namespace qov::users;

namespace {

// Takes plain ints and narrows them here, so that the rows below need no casts.
UserRecord Record(std::string name, std::string password, int level, bool ansi, bool hot,
                  bool expert, int editor, std::uint32_t date) {
  UserRecord r;
  r.name = std::move(name);
  r.password = std::move(password);
  r.validationLevel = static_cast<std::uint8_t>(level);
  r.ansi = ansi;
  r.hotKeys = hot;
  r.expert = expert;
  r.editor = static_cast<std::uint8_t>(editor);
  // The date goes in as its stored number: years since 1900, then two digits each for month and
  // day. 910305 is 5 March 1991 and 1000101 is 1 January 2000.
  r.lastCallDate.value = date;
  return r;
}

struct LineCase {
  UserRecord record;
  std::string line;
};

class RecordLineTable : public ::testing::TestWithParam<LineCase> {};

// The whole line is compared, so a changed column width or a lost blank fails here, trailing
// blanks included.
TEST_P(RecordLineTable, Formats) { EXPECT_EQ(RecordLine(GetParam().record), GetParam().line); }

const std::string kName41 = "ABCDEFGHIJKLMNOPQRST UVWXYZABCDEFGHIJKLMNO";

// The blanks in the expected lines are part of the check. "JOHN SMITH" has 10 characters and is
// followed by 31 blanks to fill 41 columns; "SECRET" gives 6 stars and 11 blanks to fill 17. The
// name with control characters needs its length of 13 stated and keeps it, since each such
// character becomes exactly one question mark.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordLineTable,
    ::testing::Values(
        LineCase{Record("JOHN SMITH", "SECRET", 5, true, false, false, 1, 910305),
                 "JOHN SMITH                               ******           5 A     B  5/03/91"},
        LineCase{Record("ANNA SMITHSON", "PW", 10, false, true, true, 3, 901231),
                 "ANNA SMITHSON                            **               10T H E F 31/12/90"},
        // No date: the column stays empty. An editor of 7 shows as a blank.
        LineCase{Record("BOB JONES", "", 0, false, false, false, 7, 0),
                 "BOB JONES                                                 0 T       "},
        // A full name has no room for a blank after it; years after 1999
        // keep their last two digits, so the columns stay.
        LineCase{Record(kName41, "12345678901234567", 9, true, true, true, 2, 1000101),
                 kName41 + "*****************9 A H E P  1/01/00"},
        LineCase{Record("JOHN SMITH", "SECRET", 5, true, false, false, 1, 1261225),
                 "JOHN SMITH                               ******           5 A     B 25/12/26"},
        // Months and days out of range show as their stored numbers.
        LineCase{Record("X Y", "P", 1, true, false, false, 0, 901399),
                 "X Y                                      *                1 A       99/13/90"},
        // Control characters never reach the terminal.
        LineCase{Record(std::string("EVIL\x1b[2J\x07NAME", 13), "\x1b\x1b", 1, true, false,
                        false, 0, 0),
                 "EVIL?[2J?NAME                            **               1 A       "}));

TEST(ConsoleSafe, ControlCharactersBecomeQuestionMarks) {
  // The length 7 is needed because the text holds a zero byte, at which a plain literal would end.
  // Bytes from 128 up pass unchanged, so names with letters outside ASCII stay as stored.
  EXPECT_EQ(ConsoleSafe(std::string("A\0B\x7f\x1f\x80\xff", 7)), std::string("A?B??\x80\xff"));
}

struct CommandCase {
  std::vector<std::string> words;
  ToolMode mode;
  bool lineCommands;
  std::string startName;
};

class CommandTable : public ::testing::TestWithParam<CommandCase> {};

// All three fields are compared for every row, so a mode that also sets a start name by mistake is
// caught.
TEST_P(CommandTable, ChoosesTheMode) {
  const CommandCase& c = GetParam();
  ToolCommand command = ParseToolCommand(c.words);
  EXPECT_EQ(command.mode, c.mode);
  EXPECT_EQ(command.lineCommands, c.lineCommands);
  EXPECT_EQ(command.startName, c.startName);
}

// The lower case rows show that the mode is chosen after the change to capitals. "?what" needs
// only its first character, and the word after "/P:30" leaves no start name, since names are
// joined only when no switch matched. In the last row 41 characters remain after the cut, ending
// in N, and dropping that N leaves the 40 expected.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CommandTable,
    ::testing::Values(CommandCase{{}, ToolMode::Browse, false, ""},
                      CommandCase{{"/h"}, ToolMode::Usage, false, ""},
                      CommandCase{{"?what"}, ToolMode::Usage, false, ""},
                      CommandCase{{"hn"}, ToolMode::Browse, true, ""},
                      CommandCase{{"/n:30"}, ToolMode::Purge, false, ""},
                      CommandCase{{"/P:30", "ignored"}, ToolMode::Purge, false, ""},
                      CommandCase{{"smith"}, ToolMode::Browse, false, "SMITH"},
                      CommandCase{{"JOHN", "SMITH"}, ToolMode::Browse, false, "JOHN SMITH"},
                      // Joined, cut to 41, and the last character dropped.
                      CommandCase{{"ABCDEFGHIJKLMNOPQRST", "UVWXYZABCDEFGHIJKLMNOPQ"},
                                  ToolMode::Browse, false,
                                  "ABCDEFGHIJKLMNOPQRST UVWXYZABCDEFGHIJKLM"}));

}  // namespace
