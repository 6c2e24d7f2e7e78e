/*
 * Compares the exact bytes that RenderFrame and AttributeSgr produce with strings written out by
 * hand. Most tests build two pictures from a blank one, change a few cells or the cursor, and
 * check what is sent to get from the first to the second. The dump test goes the other way round,
 * feeding FormatScreenDump's text to the harness parser. The last test covers the choice between
 * UTF-8 and raw CP437 and is the only one that changes process state, through environment
 * variables.
 */
#include "platform/renderer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "harness/screen_dump.h"
#include "platform/console.h"

namespace qov::platform {
namespace {

ScreenImage Blank() { return ScreenImage{}; }

TEST(RendererTest, AttributeSgrMapsPcColoursToAnsi) {
  // PC and ANSI number the colours differently, so the digits are not copied: 0x16 is foreground 6
  // and background 1, which become 33 and 44. Each string starts with 0, so blink or brightness
  // from an earlier cell cannot linger.
  struct Row { unsigned char attr; const char* sgr; } rows[] = {
      {0x07, "\x1b[0;37;40m"},
      {0x0C, "\x1b[0;91;40m"},    // light red: bright ANSI red
      {0x16, "\x1b[0;33;44m"},    // brown on blue
      {0x1F, "\x1b[0;97;44m"},
      {0x8E, "\x1b[0;5;93;40m"},  // blinking yellow
      {0x70, "\x1b[0;30;47m"},
      {0x31, "\x1b[0;34;46m"},
  };
  for (const Row& r : rows) EXPECT_EQ(AttributeSgr(r.attr), r.sgr) << int(r.attr);
}

TEST(RendererTest, SendsOnlyTheChangedCells) {
  ScreenImage a = Blank(), b = Blank();
  // Cells are indexed row * 80 + column from 0, while the terminal counts from 1: row 2, column 10
  // is expected as 3;11.
  b.cells[2 * 80 + 10] = Cell{'H', 0x0E};
  b.cells[2 * 80 + 11] = Cell{'i', 0x0E};
  b.cells[24 * 80 + 79] = Cell{'Z', 0x07};
  b.cursorColumn = 12;
  b.cursorRow = 2;
  std::string out = RenderFrame(&a, b, RenderTarget{});
  // The cursor is hidden before any drawing and shown again at its final place. The two
  // neighbouring cells share one move and one colour sequence.
  EXPECT_EQ(out, "\x1b[?25l\x1b[3;11H\x1b[0;93;40mHi\x1b[25;80H\x1b[0;37;40mZ\x1b[3;13H\x1b[?25h");
  EXPECT_EQ(RenderFrame(&b, b, RenderTarget{}), "");
}

TEST(RendererTest, CursorChangesAlone) {
  ScreenImage a = Blank(), b = Blank();
  b.cursorVisible = false;
  EXPECT_EQ(RenderFrame(&a, b, RenderTarget{}), "\x1b[?25l");
  ScreenImage c = b;
  c.cursorVisible = true;
  c.cursorShape = CursorShape::Tall;
  c.cursorColumn = 4;
  // The shape goes out first, then the position, and the cursor is shown last.
  EXPECT_EQ(RenderFrame(&b, c, RenderTarget{}), "\x1b[1 q\x1b[1;5H\x1b[?25h");
}

TEST(RendererTest, ControlCharactersGoOutAsPictures) {
  ScreenImage a = Blank(), b = Blank();
  const unsigned char chars[] = {27, 7, 13, 10, 16, 127, 0, 205};
  for (int i = 0; i < 8; ++i) b.cells[i] = Cell{chars[i], 7};
  std::string utf8 = RenderFrame(&a, b, RenderTarget{true});
  EXPECT_NE(utf8.find("\xe2\x86\x90\xe2\x80\xa2\xe2\x99\xaa\xe2\x97\x99\xe2\x96\xba\xe2\x8c\x82 \xe2\x95\x90"),
            std::string::npos);
  std::string raw = RenderFrame(&a, b, RenderTarget{false});
  // Cell by cell: 27 gives <, 7, 13 and 10 give a dot, 16 gives >, 127 a dot, 0 a blank, and 205
  // stays as it is.
  EXPECT_NE(raw.find("<..\x2e>. \xcd"), std::string::npos);
  // Apart from the escape sequences themselves, no control byte reaches the terminal.
  for (const std::string& out : {utf8, raw}) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      unsigned char ch = static_cast<unsigned char>(out[i]);
      if (ch == 27) {
        // Indexing a string at its size yields a NUL, so an escape as the very last byte fails
        // here instead of reading past the end.
        ASSERT_EQ(out[i + 1], '[');
        continue;
      }
      EXPECT_FALSE(ch < 32 || ch == 127) << "byte " << int(ch) << " at " << i;
    }
  }
}

TEST(RendererTest, FullDrawClearsAndPaintsEveryRow) {
  ScreenImage b = Blank();
  b.cells[0] = Cell{'Q', 0x1F};
  std::string out = RenderFrame(nullptr, b, RenderTarget{});
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  // With no known picture, the 79 blanks after the Q must be sent too.
  EXPECT_NE(out.find("\x1b[1;1H\x1b[0;97;44mQ\x1b[0;37;40m" + std::string(79, ' ')), std::string::npos);
  EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[3 q"), std::string::npos);
}

TEST(RendererTest, DumpReadsBackThroughTheHarness) {
  ScreenImage b = Blank();
  const std::string text = "\xc9\xcd Title \x10\x01";
  for (std::size_t i = 0; i < text.size(); ++i) {
    b.cells[3 * 80 + 5 + i] = Cell{static_cast<unsigned char>(text[i]), 0x1F};
  }
  b.cells[0] = Cell{0, 0x07};
  b.cursorColumn = 7;
  b.cursorRow = 3;
  b.cursorShape = CursorShape::Tall;
  // Two frames back to back, as in a dump file that Refresh has appended to twice.
  std::string dump = FormatScreenDump(Blank(), 1) + FormatScreenDump(b, 2);
  auto frames = qov::test::ParseScreenDump(dump);
  ASSERT_EQ(frames.size(), 2u);
  const auto& f = frames[1];
  EXPECT_EQ(f.number, 2);
  EXPECT_EQ(f.Row(3), "     " + text);
  EXPECT_EQ(f.Attr(5, 3), 0x1F);
  EXPECT_EQ(f.Attr(4, 3), 0x07);
  EXPECT_EQ(f.rows[0][0], ' ');
  EXPECT_TRUE(f.cursorVisible);
  EXPECT_TRUE(f.cursorTall);
  EXPECT_EQ(f.cursorColumn, 7);
  EXPECT_TRUE(f.Contains("Title"));
}

// On a raw CP437 terminal 128-159 would be 8-bit controls (0x9B opens a
// sequence): they go as plain letters; 160-255 as they are.
TEST(RendererTest, RawTerminalNeverGetsEightBitControls) {
  ScreenImage a = Blank(), b = Blank();
  const unsigned char chars[] = {0x80, 0x82, 0x9b, 0x9f, 0xa0, 0xc9};
  for (int i = 0; i < 6; ++i) b.cells[i] = Cell{chars[i], 7};
  std::string raw = RenderFrame(&a, b, RenderTarget{false});
  EXPECT_NE(raw.find("Cecf\xa0\xc9"), std::string::npos);
  // Checked for raw output only, because UTF-8 continuation bytes may fall in this range, such as
  // 0x87 in the first glyph below.
  for (char c : raw) EXPECT_FALSE(static_cast<unsigned char>(c) >= 128 && static_cast<unsigned char>(c) < 160);
  EXPECT_NE(RenderFrame(&a, b, RenderTarget{true}).find("\xc3\x87\xc3\xa9\xc2\xa2\xc6\x92"),
            std::string::npos);
}

struct LocaleCase {
  const char* lcAll;
  const char* charset;  // QOV_CHARSET, nullptr: not set
  bool utf8;
};

// The C library decides from the locale; a locale that is not installed is
// the C locale. QOV_CHARSET, when set, wins.
TEST(RendererTest, TheLocaleChoosesUtf8) {
  const LocaleCase cases[] = {
      {"C.UTF-8", nullptr, true},
      {"C", nullptr, false},
      {"POSIX", nullptr, false},
      {"xx_NONE.UTF-8", nullptr, false},
      {"C", "utf-8", true},
      {"C.UTF-8", "cp437", false},
  };
  for (const LocaleCase& c : cases) {
    setenv("LC_ALL", c.lcAll, 1);
    if (c.charset) {
      setenv("QOV_CHARSET", c.charset, 1);
    } else {
      // Without this, a value from the environment or an earlier case would override the locale.
      unsetenv("QOV_CHARSET");
    }
    EXPECT_EQ(TerminalWantsUtf8(), c.utf8) << c.lcAll << " " << (c.charset ? c.charset : "-");
  }
  unsetenv("LC_ALL");
  unsetenv("QOV_CHARSET");
}

}  // namespace
}  // namespace qov::platform
