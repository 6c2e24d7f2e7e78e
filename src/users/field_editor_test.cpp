/*
 * Tests the field editor on two levels. The key rules run without a terminal: Feed turns a string
 * of key marks into calls of Key, and the tables compare the resulting text and cursor. The other
 * tests run Edit itself, against the screen model or a redirected console. They queue their keys
 * with PushInput first and end them with RETURN or Esc, because Edit does not return before one of
 * these.
 */
#include "users/field_editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/screen.h"

namespace qov::users {
namespace {

// Keys written as text: "<" Left, ">" Right, "H" Home, "E" End, "I" Ins,
// "D" Del, "[" Ctrl-Left, "]" Ctrl-Right, "$" Ctrl-End, "F" F1; "~x" the
// byte x itself (so ~H is the letter H); everything else its own byte.
FieldEditor Feed(const std::string& start, std::size_t size, const std::string& keys,
                EditKeys style = EditKeys::Field, FieldEditor::Outcome* last = nullptr) {
  EditOptions options;
  options.keys = style;
  // Description rows therefore count from cursor 0, Field rows from behind the last character.
  options.cursorAtStart = style == EditKeys::Description;
  FieldEditor ed(start, size, options);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    char k = keys[i];
    // Zero stands for a plain byte; any other value is sent as an extended key.
    int scan = 0;
    switch (k) {
      case '<': scan = 75; break;
      case '>': scan = 77; break;
      case 'H': scan = 71; break;
      case 'E': scan = 79; break;
      case 'I': scan = 82; break;
      case 'D': scan = 83; break;
      case '[': scan = 115; break;
      case ']': scan = 116; break;
      case '$': scan = 117; break;
      case 'F': scan = 59; break;
      // Takes the following byte as it is, so a "~" needs one behind it.
      case '~': k = keys[++i]; break;
      default: break;
    }
    // Without the cast a byte such as 0xC8 would become negative where char is signed.
    auto outcome = scan ? ed.Key(scan, true) : ed.Key(static_cast<unsigned char>(k), false);
    // Overwritten by each key, so the caller sees the outcome of the last one; with no keys it is
    // left unset.
    if (last) *last = outcome;
  }
  return ed;
}

// Many rows lead with an extended key such as H or < to touch the field first. Without it a
// control byte would meet an untouched text and clear it: "H\x14" leaves "SMITH", but ^T alone
// would leave nothing.
TEST(FieldEditorTest, KeyTable) {
  struct Row {
    const char* start;
    std::size_t size;
    const char* keys;
    const char* text;
    std::size_t cursor;
  } rows[] = {
      // The untouched state: a typed character replaces the text, movement keeps it.
      {"JOHN SMITH", 41, "~X", "X", 1},
      {"JOHN SMITH", 41, "<~X", "JOHN SMITXH", 10},
      {"JOHN SMITH", 41, "\b", "JOHN SMIT", 9},
      {"JOHN SMITH", 41, "\b~X", "X", 1},
      {"JOHN SMITH", 41, "\x13", "", 0},         // ^S is a key like any other here
      {"JOHN SMITH", 41, "F~X", "JOHN SMITHX", 11},  // an unknown extended key still touches
      // Insert and overwrite at the edge of a full field.
      {"ABCDE", 5, "H~X", "XABCD", 1},
      {"ABCDE", 5, "E~X", "ABCDX", 5},
      {"ABCDE", 5, "IE~X", "ABCDE", 5},
      {"ABCDE", 5, "IH~X~Y", "XYCDE", 2},
      {"ABC", 5, "I~X~Y~Z", "ABCXY", 5},
      // Movement.
      {"JOHN SMITH", 41, "<<<<", "JOHN SMITH", 6},
      {"JOHN SMITH", 41, "H>>\x04", "JOHN SMITH", 3},
      {"JOHN SMITH", 41, "H\x18", "JOHN SMITH", 10},
      {"JOHN SMITH", 41, "E\x17", "JOHN SMITH", 0},
      {"JOHN SMITH", 41, "H<", "JOHN SMITH", 0},
      {"JOHN SMITH", 41, "E>", "JOHN SMITH", 10},
      // Words: runs of letters and digits.
      {"JOHN SMITH", 41, "[", "JOHN SMITH", 5},
      {"JOHN SMITH", 41, "[[", "JOHN SMITH", 0},
      {"JOHN SMITH", 41, "H[", "JOHN SMITH", 0},
      {"JOHN SMITH", 41, "H]", "JOHN SMITH", 5},
      {"JOHN SMITH", 41, "H]]", "JOHN SMITH", 10},
      {"JOHN SMITH", 41, "E]", "JOHN SMITH", 10},
      {"AB, CD-9x", 41, "H\x06", "AB, CD-9x", 4},
      {"AB, CD-9x", 41, "E\x01\x01", "AB, CD-9x", 4},
      {"AB  CD", 41, "H>>>\x01", "AB  CD", 0},
      // Deleting.
      {"JOHN SMITH", 41, "HD", "OHN SMITH", 0},
      {"JOHN SMITH", 41, "H\x07", "OHN SMITH", 0},
      {"JOHN SMITH", 41, "ED", "JOHN SMITH", 10},
      {"JOHN SMITH", 41, "H\x14", "SMITH", 0},
      {"JOHN SMITH", 41, "H>>\x14", "JOSMITH", 2},
      {"AB, CD", 41, "H>>\x14", "ABCD", 2},
      {"JOHN SMITH", 41, "<<<\x14", "JOHN SM", 7},
      {"JOHN SMITH", 41, "<\x19", "", 0},
      {"JOHN SMITH", 41, "H>$", "J", 1},
      {"JOHN SMITH", 41, "H\b", "JOHN SMITH", 0},
      // Keys that do nothing once the field is touched.
      {"JOHN SMITH", 41, "<\x02\x7f\xc8\x0c\x1a", "JOHN SMITH", 9},
  };
  // Each row gets a fresh editor, and the message names the row, since a failure in the loop
  // reports the same place for all of them.
  for (const Row& r : rows) {
    FieldEditor ed = Feed(r.start, r.size, r.keys);
    EXPECT_EQ(ed.text(), r.text) << r.start << " / keys " << r.keys;
    EXPECT_EQ(ed.cursor(), r.cursor) << r.start << " / keys " << r.keys;
  }
}

TEST(FieldEditorTest, UntouchedStateEndsAsTheRulesSay) {
  // Backspace has cut the text to "JOH" by now, yet the field still counts as untouched.
  EXPECT_TRUE(Feed("JOHN", 41, "\b").untouched());
  EXPECT_FALSE(Feed("JOHN", 41, "<").untouched());
  EXPECT_FALSE(Feed("JOHN", 41, "a").untouched());
  // The description editor is touched by any first key.
  EXPECT_FALSE(Feed("JOHN", 41, "\b", EditKeys::Description).untouched());
}

TEST(FieldEditorTest, InsertKeySwitchesTheMode) {
  FieldEditor ed = Feed("AB", 5, "I");
  EXPECT_FALSE(ed.insert());
  EXPECT_TRUE(ed.modeChanged());
  // Insert mode is on at the start: Ins turns it off and ^V (byte 22) turns it on again.
  EXPECT_TRUE(Feed("AB", 5, "I\x16").insert());
}

TEST(FieldEditorTest, ReturnAndEscEndTheEdit) {
  FieldEditor::Outcome last;
  Feed("AB", 5, "<\r", EditKeys::Field, &last);
  EXPECT_EQ(last, FieldEditor::Outcome::Accepted);
  Feed("AB", 5, "<\x1b", EditKeys::Field, &last);
  EXPECT_EQ(last, FieldEditor::Outcome::Cancelled);
}

// ^A and ^F differ from the Field style: "E\x01" ends at 0 here, where a Field would stop at the
// word start, 5.
TEST(FieldEditorTest, DescriptionKeys) {
  struct Row {
    const char* keys;
    const char* text;
    std::size_t cursor;
  } rows[] = {
      {"~X", "X", 1},                  // starts on the first character; typing replaces
      {">~X", "JXOHN SMITH", 2},
      {"\b~X", "XJOHN SMITH", 1},      // Backspace at the start touches and deletes nothing
      {">\x06", "JOHN SMITH", 10},     // ^F End
      {"E\x01", "JOHN SMITH", 0},      // ^A Home
      {"]", "JOHN SMITH", 5},
      {">\x14\x17\x18", "JOHN SMITH", 1},  // ^T ^W ^X are no keys here
  };
  for (const Row& r : rows) {
    FieldEditor ed = Feed("JOHN SMITH", 58, r.keys, EditKeys::Description);
    EXPECT_EQ(ed.text(), r.text) << r.keys;
    EXPECT_EQ(ed.cursor(), r.cursor) << r.keys;
  }
}

class EditOnScreenTest : public ::testing::Test {
 protected:
  // The frame takes column 13 and row 10, so the text area begins at column 14, row 11. "Name: "
  // fills six columns and leaves the cursor at column 20, where each Edit draws its first
  // character.
  void SetUp() override {
    platform::ResetScreen();
    platform::WindowSpec spec;
    spec.left = 13, spec.top = 10, spec.right = 66, spec.bottom = 12;
    spec.framed = true;
    spec.textAttr = platform::Attribute(platform::kLightGrey, platform::kBlue);
    platform::OpenWindow(platform::DefineWindow(spec));
    platform::PutText("Name: ");
  }
};

TEST_F(EditOnScreenTest, EditsInPlaceAndBlanksWhatIsLeft) {
  std::array<char, 41> field{};
  std::snprintf(field.data(), field.size(), "JOHN SMITH");
  // Five times Left goes from 10 to 5, X makes "JOHN XSMITH" with the cursor at 6, and ^T removes
  // "SMITH".
  platform::PushInput("\x1b[D\x1b[D\x1b[D\x1b[D\x1b[DX\x14\r");
  EXPECT_TRUE(Edit(field, false));
  EXPECT_STREQ(field.data(), "JOHN X");
  // Window coordinates: back behind the prompt, since the first edit left the cursor at the end of
  // its text.
  platform::GotoXY(6, 0);
  platform::PushInput("\x19Z\r");
  EXPECT_TRUE(Edit(field, false));
  EXPECT_STREQ(field.data(), "Z");
  EXPECT_EQ(platform::ScreenRowText(11).substr(14, 20), "Name: Z             ");
  // The cell behind the "Z" held an "O" before; its blank must have the window's colours, light
  // grey (7) on blue (1).
  EXPECT_EQ(platform::ScreenCell(21, 11).attr, 0x17);
  auto shot = platform::Snapshot();
  // The field's start, 20, plus cursor index 1.
  EXPECT_EQ(shot.cursorColumn, 21);
  EXPECT_EQ(shot.cursorRow, 11);
  EXPECT_TRUE(shot.cursorVisible);
  EXPECT_EQ(shot.cursorShape, platform::CursorShape::Tall);
}

TEST_F(EditOnScreenTest, EscMarksTheFieldAndKeepsTheEditedText) {
  std::array<char, 17> field{};
  std::snprintf(field.data(), field.size(), "SECRET");
  // Ins switches to overwriting and Home goes to the start, so "AB" replaces "SE" and gives
  // "ABCRET" before Esc.
  platform::PushInput("\x1b[2~\x1b[HAB\x1b");
  EXPECT_FALSE(Edit(field, true));
  // The literal is split because "B" is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(std::string(field.data()), "\x1b" "BCRET");
  // Masked: one star per character, the cursor behind the second.
  EXPECT_EQ(platform::ScreenRowText(11).substr(20, 8), "******  ");
  EXPECT_EQ(platform::Snapshot().cursorColumn, 22);
  EXPECT_EQ(platform::Snapshot().cursorShape, platform::CursorShape::Normal);
}

TEST_F(EditOnScreenTest, FullFieldWithoutTerminatorStaysInBounds) {
  // All five bytes are text, with no NUL to stop at.
  std::array<char, 5> field{'A', 'B', 'C', 'D', 'E'};
  // Each insertion at the front drops the last character: "XABCD", then "XYABC".
  platform::PushInput("\x1b[HXY\r");
  EXPECT_TRUE(Edit(field, false));
  // The length is given because the full field still has no terminator.
  EXPECT_EQ(std::string(field.data(), 5), "XYABC");
}

TEST(EditOnConsoleTest, DrawsWithBackspacesOnTheCurrentLine) {
  char path[] = "/tmp/qov_field_editor_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the file's name is needed from here on; the redirection opens it by path.
  close(fd);
  ASSERT_TRUE(platform::RedirectOutputToFile(path));
  std::array<char, 41> field{};
  std::snprintf(field.data(), field.size(), "JOHN SMITH");
  EditOptions options;
  options.surface = EditSurface::Console;
  // Left twice (10 to 8), Backspace removes the "I" (7), X goes in (8), Right (9), then ^Y empties
  // the text and RETURN accepts it.
  platform::PushInput("\x1b[D\x1b[D\bX\x1b[C\x19\r");
  EXPECT_TRUE(Edit(field, options));
  // The console is put back before the file is read and before the checks below can report
  // anything.
  ASSERT_TRUE(platform::RestoreConsoleOutput());
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  unlink(path);
  EXPECT_STREQ(field.data(), "");
  // Compares every byte, so an extra repaint or a wrong count of backspaces shows up. In the last
  // step 9 backspaces reach the start, 10 blanks wipe the text, and 10 backspaces return to the
  // start.
  EXPECT_EQ(got.str(),
            "JOHN SMITH"                            // drawn, cursor behind it
            "\b\b"                                  // Left, Left
            "\b\b\b\b\b\b\b\bJOHN SMTH \b\b\b"      // Backspace: repaint, blank the rest
            "\b\b\b\b\b\b\bJOHN SMXTH\b\b"          // X inserted
            "T"                                     // Right
            "\b\b\b\b\b\b\b\b\b          \b\b\b\b\b\b\b\b\b\b");  // ^Y
}

}  // namespace
}  // namespace qov::users
