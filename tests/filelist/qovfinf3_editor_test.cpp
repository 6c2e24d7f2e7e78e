// The list editor seen through the screen model: cursor keys and pages, the
// menu bar, editing descriptions, find and find next, remove, tag, quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "list_board.h"

namespace qov::test {
namespace {

// Files F00.ZIP, F01.ZIP, ... (no old list: all new).
void NumberedFiles(const ListBoard& area, int count, int width = 2) {
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%0*d.ZIP", width, i);
    area.File(name, 1);
  }
}

// The names under the cursor, frame after frame, repeats dropped.
std::vector<std::string> CursorTrail(const ListRun& run) {
  std::vector<std::string> trail;
  for (const ScreenFrame& frame : run.frames) {
    std::string name = CursorName(frame);
    std::size_t blank = name.find(' ');
    name = name.substr(0, blank);
    if (trail.empty() || trail.back() != name) trail.push_back(name);
  }
  return trail;
}

// An area whose list is up to date: nothing changes unless the keys do.
void Describe(ListBoard& area, const std::vector<std::pair<std::string, std::string>>& files) {
  std::string list;
  for (const auto& [name, description] : files) {
    area.File(name, 1);
    list += ListLineBytes(name, 1, description);
  }
  area.OldList(list);
}

TEST(FileListEditorTest, CursorKeysStayOnTheirPage) {
  ListBoard area;
  NumberedFiles(area, 25);
  std::string keys = std::string(kUp) + kDown + kEnd + kUp + kHome + kPgDn + kUp + kDown + kPgDn +
                     kPgUp + kPgUp + "QN";
  ListRun run = area.Run(keys);
  EXPECT_EQ(CursorTrail(run), (std::vector<std::string>{"F00", "F19", "F00", "F24", "F23", "F00",
                                                        "F20", "F24", "F20", "F00", ""}));
  // Page 2 shows entries 20 to 24 and nothing below them.
  for (const ScreenFrame& frame : run.frames) {
    if (CursorName(frame) != "F24     .ZIP") continue;
    EXPECT_EQ(NameOnRow(frame, 1), "F20     .ZIP");
    EXPECT_EQ(CursorRow(frame), 5);
    EXPECT_EQ(NameOnRow(frame, 6), std::string(12, ' '));
    EXPECT_TRUE(frame.Contains("Total Files :  25"));
  }
  EXPECT_FALSE(area.HasList());
}

TEST(FileListEditorTest, MenuBarHighlightsAndRunsItems) {
  ListBoard area;
  Describe(area, {{"A.ZIP", "a"}});
  ListRun run = area.Run(std::string(kRight) + kLeft + kLeft + "\r");
  std::vector<std::string> help;
  for (const ScreenFrame& frame : run.frames) {
    std::string text = frame.Text(2, 23, 20);
    text = text.substr(0, text.find("  "));
    if (help.empty() || help.back() != text) help.push_back(text);
  }
  EXPECT_EQ(help, (std::vector<std::string>{"Edit Description", "Find Name", "Edit Description",
                                            "Leave Program", ""}));
  const ScreenFrame& first = run.frames.front();
  EXPECT_EQ(first.Row(22), "\xba     Edit     Find     Next     Remove     Colour     TagNew     Quit"
                           "         \xba");
  EXPECT_EQ(first.Attr(6, 22), 0x70);   // Edit, highlighted
  EXPECT_EQ(first.Attr(15, 22), 0x1e);  // the hot letter F in yellow on blue
  EXPECT_EQ(first.Attr(16, 22), 0x17);
  EXPECT_NE(first.Row(24).find("\xcd\x10 Select with \x18, \x19, PgUp, PgDn, Home or End \x11\xcd"),
            std::string::npos);
  // RETURN on Quit with nothing changed ends without a question.
  EXPECT_TRUE(run.Showed("  No Changes Made to File List"));
}

TEST(FileListEditorTest, EditingDescriptions) {
  ListBoard area;
  Describe(area, 
      {{"A.ZIP", "Alpha"}, {"B.ZIP", "Bravo"}, {"C.ZIP", "Charlie"}, {"D.ZIP", "Delta"}});
  std::string keys = std::string("E") + "New text\r" +          // a typed first key replaces
                     kDown + "E" + kRight + "X\r" +              // Right first keeps the text
                     kDown + "e\r" +                             // unchanged: no new mark
                     kDown + "E\x1b[2~Z\r" +                     // overwrite mode
                     "QY";
  ListRun run = area.Run(keys);
  EXPECT_TRUE(run.Showed("Edit Mode : Insert   "));
  EXPECT_TRUE(run.Showed("Edit Mode : Overwrite"));
  EXPECT_EQ(area.List(), ListLineBytes("A.ZIP", 1, "New text", true) +
                             ListLineBytes("B.ZIP", 1, "BXravo", true) +
                             ListLineBytes("C.ZIP", 1, "Charlie") +
                             ListLineBytes("D.ZIP", 1, "Zelta", true));
  // The edited entry shows its new mark at once.
  bool marked = false;
  for (const ScreenFrame& frame : run.frames) {
    marked |= frame.Text(15, 1, 5) == "  1K+" && frame.Text(21, 1, 8) == "New text";
  }
  EXPECT_TRUE(marked);
}

TEST(FileListEditorTest, EditWithoutChangeLeavesTheListUnchanged) {
  ListBoard area;
  Describe(area, {{"A.ZIP", "Alpha"}});
  const std::string before = area.List();
  ListRun run = area.Run(std::string("E") + kRight + kLeft + "\x1b" + "E\rQ");
  EXPECT_TRUE(run.Showed("  No Changes Made to File List"));
  EXPECT_EQ(area.List(), before);
}

TEST(FileListEditorTest, AnswerNLeavesTheListAsItWas) {
  ListBoard area;
  Describe(area, {{"A.ZIP", "Alpha"}});
  const std::string before = area.List();
  area.Run("EOther\rQN");
  EXPECT_EQ(area.List(), before);
}

TEST(FileListEditorTest, FindAndFindNext) {
  ListBoard area;
  Describe(area, {{"FOO.ZIP", "Foo"}, {"GAME.ARC", "Game"}, {"README", ""}});
  area.File("FOO1.ZIP", 1);
  area.File("ZED.TXT", 1);
  std::string keys = std::string("F+\r") +    // the first new entry
                     "N" +                    // the next new one
                     "N" +                    // none further: no match, the cursor stays
                     "N" +                    // no search to continue
                     "F\x19\r" +              // empty text: the first without a description
                     "Fgame*\r" +             // a pattern
                     "FFOO.ZIP\r" +           // the padded name has blanks before the point
                     "QN";
  ListRun run = area.Run(keys);
  EXPECT_EQ(CursorTrail(run),
            (std::vector<std::string>{"FOO", "FOO1", "ZED", "FOO1", "GAME", ""}));
  EXPECT_TRUE(run.Showed("\xba Enter Name to find : +"));
  EXPECT_TRUE(run.Showed("\xba Enter Name to find : game*"));
  EXPECT_TRUE(run.Showed("\xba         No Match found."));
  // Two searches found nothing: two bells.
  EXPECT_EQ(std::count(run.run.out.begin(), run.run.out.end(), '\a'), 2);
}

TEST(FileListEditorTest, RemovingEveryEntry) {
  ListBoard area;
  Describe(area, {{"A.ZIP", "a"}, {"B.ZIP", "b"}, {"C.ZIP", "c"}});
  ListRun run = area.Run(std::string(kEnd) + "R" + "RR" +
                         "RTEx\r" + kDown + "F\r" + "QY");
  std::vector<std::string> trail = CursorTrail(run);
  EXPECT_EQ(trail, (std::vector<std::string>{"A", "C", "B", "A", ""}));
  EXPECT_TRUE(run.Showed("Total Files :   2"));
  EXPECT_TRUE(run.Showed("Total Files :   0"));
  EXPECT_TRUE(run.Showed("No Match found."));
  EXPECT_EQ(area.List(), "");
}

TEST(FileListEditorTest, TaggingSwitchesTheNewMark) {
  ListBoard area;
  Describe(area, {{"A.ZIP", "a"}, {"B.ZIP", "b"}});
  ListRun run = area.Run(std::string("TT") + kDown + "tQY");
  EXPECT_TRUE(run.Showed(" Do you want to save new file? Y/N "));
  EXPECT_EQ(area.List(), ListLineBytes("A.ZIP", 1, "a") + ListLineBytes("B.ZIP", 1, "b", true));
  EXPECT_EQ(run.frames.front().Text(15, 2, 5), "  1K ");
  EXPECT_TRUE(run.Showed("B       .ZIP   1K+"));
}

// More files than one old-style index holds: all are shown and saved.
TEST(FileListEditorTest, SixHundredFiles) {
  ListBoard area;
  NumberedFiles(area, 600, 4);
  ListRun run = area.Run(std::string(kEnd) + "QY");
  EXPECT_TRUE(run.frames.front().Contains("Total Files : 600"));
  bool lastPage = false;
  for (const ScreenFrame& frame : run.frames) {
    lastPage |= CursorRow(frame) == 20 && CursorName(frame) == "F0599   .ZIP" &&
                NameOnRow(frame, 1) == "F0580   .ZIP";
  }
  EXPECT_TRUE(lastPage);
  std::string list = area.List();
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 600);
  const std::string lastLine = ListLineBytes("F0599.ZIP", 1, "", true);
  ASSERT_GE(list.size(), lastLine.size());
  EXPECT_EQ(list.substr(list.size() - lastLine.size()), lastLine);
}

TEST(FileListEditorTest, CtrlCEndsAtOnceWithoutSaving) {
  ListBoard area;
  area.File("A.ZIP", 1);
  ListRun run = area.Run("EText\x03QY");
  EXPECT_FALSE(area.HasList());
}

}  // namespace
}  // namespace qov::test
